// Shelf names, adding and deleting shelves, and a book's shelf membership.
import { describe, expect, it } from "vitest";
import { addShelf, deleteShelf, setBookShelf, shelfName } from "./shelves";

describe("shelf names", () => {
  it.each([
    ["trimmed", "  Work  ", "Work"],
    ["50 characters are cut to 40", "x".repeat(50), "x".repeat(40)],
    ["exactly 40 stay", "y".repeat(40), "y".repeat(40)],
    ["blanks at the cut are dropped", `${"a".repeat(39)}  tail`, "a".repeat(39)],
    ["a surrogate pair at the cut is not split", `${"b".repeat(39)}😀`, "b".repeat(39)],
    ["Uyghur name", "  ئوقۇيدىغانلىرىم ", "ئوقۇيدىغانلىرىم"],
    ["blanks only", "   ", ""],
  ])("%s", (_name, text, expected) => {
    expect(shelfName(text)).toBe(expected);
  });
});

describe("adding a shelf", () => {
  it.each([
    ["appended after the old ones", ["Work"], "Home", ["Work", "Home"]],
    ["first shelf when none exist", undefined, "Home", ["Home"]],
    ["stored name is the cut name", [], "z".repeat(50), ["z".repeat(40)]],
    ["an existing name changes nothing", ["Work", "Home"], "Work", null],
    ["an existing name after trimming changes nothing", ["Work"], "  Work ", null],
    ["a name equal to an existing one after the cut changes nothing", ["q".repeat(40)], "q".repeat(45), null],
    ["an empty name changes nothing", ["Work"], "   ", null],
    ["names differing in case are different shelves", ["Work"], "work", ["Work", "work"]],
  ])("%s", (_name, shelves, text, expected) => {
    expect(addShelf(shelves, text)).toEqual(expected);
  });
});

describe("deleting a shelf", () => {
  const books = [
    { id: "a", shelves: ["Work", "Home"] },
    { id: "b", shelves: ["Home"] },
    { id: "c" },
    { id: "d", shelves: ["Work"] },
  ];

  it("removes it from the list and from every book on it, and shows all books", () => {
    expect(deleteShelf(["Home", "Work", "Later"], books, "Work")).toEqual({
      shelves: ["Home", "Later"],
      bookUpdates: [
        { id: "a", shelves: ["Home"] },
        { id: "d", shelves: [] },
      ],
      filter: "all",
    });
  });

  it("a shelf no book is on updates no book", () => {
    expect(deleteShelf(["Later"], books, "Later")).toEqual({ shelves: [], bookUpdates: [], filter: "all" });
  });
});

describe("a book's shelves", () => {
  it.each([
    ["ticking appends", ["Home"], "Work", true, ["Home", "Work"]],
    ["ticking on a book without shelves", undefined, "Work", true, ["Work"]],
    ["ticking twice does not repeat", ["Work"], "Work", true, ["Work"]],
    ["unticking removes", ["Home", "Work"], "Home", false, ["Work"]],
    ["unticking an absent shelf", undefined, "Home", false, []],
  ])("%s", (_name, current, name, member, expected) => {
    expect(setBookShelf(current, name, member)).toEqual(expected);
  });
});
