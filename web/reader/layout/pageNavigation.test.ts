// Page moves from the toolbar, the page field and the "reader:page" event, and the notices.
import { describe, expect, it } from "vitest";
import { canGoNext, canGoPrevious, isPageBookmarked, nextPageTarget, pageEntryTarget, previousPageTarget, showsResumeNotice } from "./pageNavigation";
import { clampPage } from "../../core/progress";

describe("page field", () => {
  it.each([
    ["empty text goes to page 1", "", 9, 1],
    ["text that is no number goes to page 1", "abc", 9, 1],
    ["a number past the end goes to the last page", "12", 9, 9],
    ["a fraction goes to the nearest page", "4.49", 9, 4],
    ["a half goes up", "4.5", 9, 5],
    ["zero goes to page 1", "0", 9, 1],
    ["a negative number goes to page 1", "-3", 9, 1],
    ["blanks around the number are ignored", " 7 ", 9, 7],
    ["infinity is no page", "Infinity", 9, 1],
  ])("%s", (_name, text, pageCount, page) => {
    expect(pageEntryTarget(text, pageCount)).toBe(page);
  });
});

describe("reader:page targets", () => {
  it.each([
    ["detail 0 goes to page 1", 0, 9, 1],
    ["detail 10.6 on a 9-page book goes to page 9", 10.6, 9, 9],
    ["detail 2.5 rounds up", 2.5, 9, 3],
    ["not a number", Number.NaN, 9, 1],
    ["a book of one page", 4, 1, 1],
  ])("%s", (_name, detail, pageCount, page) => {
    expect(clampPage(detail, pageCount)).toBe(page);
  });
});

describe("previous and next", () => {
  it.each([
    ["double mode moves by two", 3, 2, 7, 1, 5],
    ["single mode moves by one", 3, 1, 7, 2, 4],
    ["double from page 2 stops at page 1", 2, 2, 7, 1, 4],
    ["double near the end stops at the last page", 6, 2, 7, 4, 7],
  ])("%s", (_name, page, step, pageCount, previous, next) => {
    expect(previousPageTarget(page, step, pageCount)).toBe(previous);
    expect(nextPageTarget(page, step, pageCount)).toBe(next);
  });

  it.each([
    ["page 1 of 7", 1, 7, false, true],
    ["page 7 of 7", 7, 7, true, false],
    ["page 1 of 1", 1, 1, false, false],
    ["page 4 of 7", 4, 7, true, true],
  ])("buttons on %s", (_name, page, pageCount, previous, next) => {
    expect(canGoPrevious(page)).toBe(previous);
    expect(canGoNext(page, pageCount)).toBe(next);
  });
});

describe("bookmark state and resume notice", () => {
  const bookmarks = [{ page: 2, label: "Page 2 of 9" }, { page: 9, label: "Page 9 of 9" }];
  it.each([
    [2, true],
    [9, true],
    [3, false],
  ])("page %i bookmarked: %s", (page, marked) => {
    expect(isPageBookmarked(bookmarks, page)).toBe(marked);
  });

  it.each([
    [1, false],
    [5, true],
  ])("stored page %i shows the resume notice: %s", (page, shown) => {
    expect(showsResumeNotice(page)).toBe(shown);
  });
});
