// New records must always be ones the record store accepts: whole pages, one bookmark per page,
// texts where the host needs texts, and no stray fields.
import { describe, expect, it } from "vitest";
import { bookFormat, makeAnnotation, makeBook, makeSnapshot, toggleBookmark } from "./records";

const now = new Date("2025-03-01T08:30:00.000Z");

describe("record builders", () => {
  it("makes a book at the default position with its fields in order", () => {
    const book = makeBook({ title: "  Divan  ", hash: "AB".repeat(32), size: 10, pageCount: 3.6 }, now);
    expect(Object.keys(JSON.parse(JSON.stringify(book)))).toEqual([
      "id", "title", "author", "tags", "hash", "size", "pageCount", "cover", "addedAt", "lastOpenedAt",
      "favorite", "progress", "bookmarks", "annotations",
    ]);
    expect(book).toMatchObject({
      title: "Divan", author: "", hash: "ab".repeat(32), pageCount: 4, cover: "", addedAt: "2025-03-01T08:30:00.000Z",
      lastOpenedAt: "", favorite: false, progress: { page: 1, offset: 0, zoom: 1, mode: "continuous", fit: "width" },
    });
  });

  it("gives every new book its own id and its own position object", () => {
    const input = { title: "A", hash: "0".repeat(64), size: 1, pageCount: 1 };
    const [a, b] = [makeBook(input), makeBook(input)];
    expect(a.id).not.toBe(b.id);
    a.progress.page = 9;
    expect(b.progress.page).toBe(1);
  });

  it.each([
    ["a fractional page", 2.5, 3],
    ["page 0", 0, 1],
    ["a page that is not a number", Number.NaN, 1],
  ])("keeps pages whole: %s", (_name, page, expected) => {
    expect(makeSnapshot({ bookId: "b", page, image: "data:image/png;base64,AA==" }, now).page).toBe(expected);
    expect(makeAnnotation({ page, text: "t", color: "yellow" }, now).page).toBe(expected);
  });

  it("makes annotations with texts for note, color and creation time", () => {
    expect(makeAnnotation({ page: 2, text: "qelem", color: "pink" }, now)).toMatchObject({
      rects: [], note: "", color: "pink", createdAt: "2025-03-01T08:30:00.000Z",
    });
  });

  it("keeps one bookmark per page: a second one on the page removes it", () => {
    const once = toggleBookmark([], 3, "Page 3 of 9");
    const other = toggleBookmark(once, 5, "Page 5 of 9");
    expect(other).toEqual([{ page: 3, label: "Page 3 of 9" }, { page: 5, label: "Page 5 of 9" }]);
    expect(toggleBookmark(other, 3, "again")).toEqual([{ page: 5, label: "Page 5 of 9" }]);
  });

  it("reads a book without format as a PDF", () => {
    expect(bookFormat({})).toBe("pdf");
    expect(bookFormat({ format: "epub" })).toBe("epub");
  });
});
