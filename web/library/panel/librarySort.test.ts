// The orders of the library list, with their ties.
import { describe, expect, it } from "vitest";
import { sortBooks } from "./librarySort";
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
