// The bookmark toggle: adding at the end, removing every bookmark of the page, leaving the rest.
import { describe, expect, it } from "vitest";
import { toggleBookmark } from "./bookmarks";

const marks = [
  { page: 9, label: "Page 9 of 20" },
  { page: 2, label: "Page 2 of 20" },
];

describe("bookmark toggle", () => {
  it.each([
    ["a new page is appended at the end", marks, 5, [...marks, { page: 5, label: "new" }]],
    ["a bookmarked page loses its bookmark", marks, 9, [marks[1]]],
    ["two bookmarks of one page both go", [...marks, { page: 9, label: "Sayfa 9 / 20" }], 9, [marks[1]]],
    ["the first bookmark of a book", [], 1, [{ page: 1, label: "new" }]],
  ])("%s", (_name, before, page, after) => {
    expect(toggleBookmark(before, page, "new")).toEqual(after);
  });
});
