// The orders of the library list, with their ties.
import { describe, expect, it } from "vitest";
import { sortBooks, sortedBooks } from "./librarySort";
import { listedBook } from "./testBooks";

const ids = (books: readonly { id: string }[]) => books.map((b) => b.id);

describe("sort orders", () => {
  const opened = [
    listedBook({ id: "old-open", addedAt: "2025-01-01T00:00:00.000Z", lastOpenedAt: "2025-02-01T00:00:00.000Z" }),
    listedBook({ id: "never", addedAt: "2025-03-01T00:00:00.000Z", lastOpenedAt: "" }),
    listedBook({ id: "new-open", addedAt: "2024-12-01T00:00:00.000Z", lastOpenedAt: "2025-04-01T00:00:00.000Z" }),
    listedBook({ id: "never-old", addedAt: "2024-06-01T00:00:00.000Z", lastOpenedAt: "" }),
  ];

  it.each([
    ["recent places a never-opened book by its addedAt", "recent", ["new-open", "never", "old-open", "never-old"]],
    ["an unknown sort sorts as recent", "popular", ["new-open", "never", "old-open", "never-old"]],
    ["added is newest import first", "added", ["never", "old-open", "new-open", "never-old"]],
  ])("%s", (_name, sort, expected) => {
    expect(ids(sortBooks(opened, sort))).toEqual(expected);
  });

  it("title and author ascend in locale order, not code-unit order", () => {
    const books = [
      listedBook({ id: "zebra", title: "zebra", author: "eve" }),
      listedBook({ id: "emile", title: "Émile", author: "Ethan" }),
      listedBook({ id: "ethan", title: "Ethan", author: "Émile" }),
      listedBook({ id: "banana", title: "banana", author: "" }),
    ];
    // Code units would put "Émile" after "zebra" and "eve" before "Émile".
    expect(ids(sortBooks(books, "title"))).toEqual(["banana", "emile", "ethan", "zebra"]);
    expect(ids(sortBooks(books, "author"))).toEqual(["banana", "ethan", "emile", "zebra"]);
  });

  it("progress descends by the rounded percentage and keeps store order on ties", () => {
    const books = [
      listedBook({ id: "start", pageCount: 10, progress: { page: 1 } }),
      listedBook({ id: "half-a", pageCount: 201, progress: { page: 101 } }),
      listedBook({ id: "done", pageCount: 5, progress: { page: 5 } }),
      listedBook({ id: "single", pageCount: 1, progress: { page: 1 } }),
      listedBook({ id: "half-b", pageCount: 3, progress: { page: 2 } }),
      // 100 / 201 is 49.75 %, which rounds to 50 like the exact halves above.
      listedBook({ id: "half-c", pageCount: 202, progress: { page: 101 } }),
    ];
    expect(ids(sortBooks(books, "progress"))).toEqual(["done", "half-a", "half-b", "half-c", "start", "single"]);
  });

  it("ties keep the store's order in every sort", () => {
    const same = ["p", "q", "r"].map((id) => listedBook({ id, title: "Same", author: "Same" }));
    for (const sort of ["recent", "added", "title", "author", "progress"]) {
      expect(ids(sortBooks(same, sort))).toEqual(["p", "q", "r"]);
    }
  });
});

describe("an order kept across one record's replacement", () => {
  // Titles and times repeat, so ties (kept in store order) are part of every order.
  const library = Array.from({ length: 40 }, (_, i) =>
    listedBook({
      id: `b${i}`,
      title: ["Mira", "Ana", "Zeb"][i % 3],
      author: ["Stone", "Ali"][i % 2],
      addedAt: `2025-01-${String(1 + (i % 7)).padStart(2, "0")}T00:00:00.000Z`,
      lastOpenedAt: i % 4 === 0 ? `2025-03-${String(1 + (i % 5)).padStart(2, "0")}T00:00:00.000Z` : "",
      pageCount: 100,
      progress: { page: 1 + ((i * 7) % 100) },
    }),
  );
  const replaced = (books: typeof library, at: number, change: Parameters<typeof listedBook>[0]) =>
    books.map((book, i) => (i === at ? listedBook({ ...book, ...change, progress: { ...book.progress, ...change?.progress } }) : book));
  const sorts = ["recent", "added", "title", "author", "progress"];

  it.each([
    ["a scroll step inside a page", (books: typeof library) => replaced(books, 9, { progress: { offset: 0.4 } })],
    ["a page change that moves the book in the progress order", (books: typeof library) => replaced(books, 9, { progress: { page: 99 } })],
    ["an opening that moves the book in the recent order", (books: typeof library) => replaced(books, 30, { lastOpenedAt: "2026-01-01T00:00:00.000Z" })],
    ["a renamed book", (books: typeof library) => replaced(books, 0, { title: "Aaa" })],
    ["two records replaced at once", (books: typeof library) => replaced(replaced(books, 3, { progress: { page: 2 } }), 20, { progress: { page: 90 } })],
    ["a record replaced by another book", (books: typeof library) => books.map((book, i) => (i === 5 ? listedBook({ ...book, id: "other", title: "Aaa" }) : book))],
    ["a removed book", (books: typeof library) => books.filter((_, i) => i !== 12)],
  ])("%s gives the order a full sort gives", (_name, change) => {
    for (const sort of sorts) {
      const before = [...library];
      expect(ids(sortedBooks(before, sort))).toEqual(ids(sortBooks(before, sort)));
      const after = change(before);
      const kept = sortedBooks(after, sort);
      expect(kept).toEqual(sortBooks(after, sort));
      // The list holds the new records themselves, not the ones they replaced.
      for (const book of after) expect(kept).toContain(book);
    }
  });
});
