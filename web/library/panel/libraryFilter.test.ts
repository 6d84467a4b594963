// Search, tab and shelf filtering, and the tab counts of the library panel.
import { describe, expect, it } from "vitest";
import { filterAndSortBooks, matchesFilter, selectedShelf, shelfFilter, tabCounts } from "./libraryFilter";
import { listedBook } from "./testBooks";

const library = [
  listedBook({ id: "a", title: "Qutadghu Bilig", author: "Yusuf Khas Hajib", tags: ["classic", "poetry"], status: "reading" }),
  listedBook({ id: "b", title: "Anatomy of Calm", author: "Mira Stone", tags: ["health"], favorite: true, status: "finished", shelves: ["Work"] }),
  listedBook({ id: "c", title: "ئانا يۇرت", author: "زوردۇن سابىر", tags: ["رومان"], shelves: ["Home", "Work"] }),
  listedBook({ id: "d", title: "Notes", author: "", tags: [], status: "want" }),
];

const ids = (books: readonly { id: string }[]) => books.map((b) => b.id);

describe("search", () => {
  it.each([
    ["lower-case query finds a capitalised author", "stone", "all", ["b"]],
    ["a tag is searched", "poetry", "all", ["a"]],
    ["Uyghur text in a tag", "رومان", "all", ["c"]],
    ["query is trimmed", "   calm  ", "all", ["b"]],
    ["query of blanks finds every book of the filter", "   ", "want", ["c", "d"]],
    ["empty query on all", "", "all", ["a", "b", "c", "d"]],
    ["upper-case query", "QUTADGHU", "all", ["a"]],
    ["title, author and tags are joined by single spaces", "bilig yusuf", "all", ["a"]],
    ["search and filter combine", "o", "favorites", ["b"]],
    ["nothing matches", "zzz", "all", []],
  ])("%s", (_name, search, filter, expected) => {
    expect(ids(filterAndSortBooks(library, search, "recent", filter).sort((x, y) => x.id.localeCompare(y.id)))).toEqual(expected);
  });

  it("keeps the store's order under a sort with only ties", () => {
    const tied = [listedBook({ id: "x" }), listedBook({ id: "y" }), listedBook({ id: "z" })];
    expect(ids(filterAndSortBooks(tied, "", "added"))).toEqual(["x", "y", "z"]);
  });

  it("returns a new list and leaves the input alone", () => {
    const input = [...library];
    const out = filterAndSortBooks(input, "", "title");
    expect(out).not.toBe(input);
    expect(ids(input)).toEqual(["a", "b", "c", "d"]);
  });
});

describe("filters", () => {
  it.each([
    ["all takes every book", "all", ["a", "b", "c", "d"]],
    ["favourites", "favorites", ["b"]],
    ["reading", "reading", ["a"]],
    ["a book without status is to read", "want", ["c", "d"]],
    ["finished", "finished", ["b"]],
    ["a shelf holds the books that list it", shelfFilter("Work"), ["b", "c"]],
    ["a book without shelves is on none", shelfFilter("Home"), ["c"]],
    ["an unknown shelf holds nothing", shelfFilter("Nope"), []],
    ["a shelf name is matched exactly", shelfFilter("work"), []],
  ])("%s", (_name, filter, expected) => {
    expect(ids(library.filter((b) => matchesFilter(b, filter)))).toEqual(expected);
  });

  it.each([
    ["Work", "shelf:Work"],
    ["shelf:odd", "shelf:shelf:odd"],
    ["", "shelf:"],
  ])("shelf filter round trip for %j", (name, filter) => {
    expect(shelfFilter(name)).toBe(filter);
    expect(selectedShelf(filter)).toBe(name);
  });

  it.each(["all", "favorites", "reading", "shel"])("%s selects no shelf", (filter) => {
    expect(selectedShelf(filter)).toBeNull();
  });
});

describe("tab counts", () => {
  it("counts the whole library, with an absent status as to read", () => {
    expect(tabCounts(library)).toEqual({ all: 4, favorites: 1, reading: 1, want: 2, finished: 1 });
  });

  it("an unknown stored status counts as to read", () => {
    expect(tabCounts([listedBook({ status: "paused" })])).toEqual({ all: 1, favorites: 0, reading: 0, want: 1, finished: 0 });
  });

  it("empty library", () => {
    expect(tabCounts([])).toEqual({ all: 0, favorites: 0, reading: 0, want: 0, finished: 0 });
  });
});

describe("search text of a replaced record", () => {
  it("an edited book is found by its new title, not its old one", () => {
    const before = listedBook({ id: "e", title: "Old name" });
    expect(ids(filterAndSortBooks([before], "old", "recent"))).toEqual(["e"]);
    const after = { ...before, title: "New name" };
    expect(ids(filterAndSortBooks([after], "old", "recent"))).toEqual([]);
    expect(ids(filterAndSortBooks([after], "new", "recent"))).toEqual(["e"]);
  });
});

describe("sorted list reuse", () => {
  const books = [
    listedBook({ id: "m", title: "Middle", addedAt: "2025-02-01T00:00:00.000Z" }),
    listedBook({ id: "a", title: "Alpha", addedAt: "2025-01-01T00:00:00.000Z", favorite: true }),
    listedBook({ id: "z", title: "Zulu", addedAt: "2025-03-01T00:00:00.000Z", favorite: true }),
  ];

  it("each sort of the same list keeps its own order", () => {
    expect(ids(filterAndSortBooks(books, "", "title"))).toEqual(["a", "m", "z"]);
    expect(ids(filterAndSortBooks(books, "", "added"))).toEqual(["z", "m", "a"]);
    expect(ids(filterAndSortBooks(books, "", "title"))).toEqual(["a", "m", "z"]);
  });

  it("filtering a sorted list gives the sorted filtered list", () => {
    expect(ids(filterAndSortBooks(books, "", "title", "favorites"))).toEqual(["a", "z"]);
    expect(ids(filterAndSortBooks(books, "u", "added"))).toEqual(["z"]);
  });

  it("a replaced list with one more book is sorted afresh", () => {
    const more = [...books, listedBook({ id: "b", title: "Bravo" })];
    expect(ids(filterAndSortBooks(more, "", "title"))).toEqual(["a", "b", "m", "z"]);
  });

  it("the returned list is the caller's to change", () => {
    const first = filterAndSortBooks(books, "", "title");
    first.reverse();
    expect(ids(filterAndSortBooks(books, "", "title"))).toEqual(["a", "m", "z"]);
  });
});
