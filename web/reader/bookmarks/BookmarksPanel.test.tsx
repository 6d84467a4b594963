// @vitest-environment jsdom
// Bookmarks with the real store: the toggle on the current page, labels kept in the language they
// were made in, and the panel listing them by page.
import "fake-indexeddb/auto";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { translator } from "../../core/i18n/i18n";
import { makeBook, type Book, type Bookmark } from "../../core/records";
import { useAppStore } from "../../core/store";
import { BookmarksPanel } from "./BookmarksPanel";
import { toggleBookmarkAt } from "./bookmarkToggle";

const initialState = useAppStore.getState();

function seed(bookmarks: Bookmark[]): Book {
  const book = { ...makeBook({ title: "Kitab", hash: "c".repeat(64), size: 10, pageCount: 12 }), bookmarks };
  useAppStore.setState({ ...initialState, ready: true, books: [book], activeId: book.id });
  return book;
}
const marks = (id: string) => useAppStore.getState().books.find((b) => b.id === id)!.bookmarks;

beforeEach(() => translator.changeLanguage("en"));
afterEach(async () => {
  cleanup();
  await translator.changeLanguage("ug");
});

describe("toggleBookmarkAt", () => {
  it.each([
    ["sets one on an unmarked page, labelled with the page count", [{ page: 2, label: "x" }], 5, [{ page: 2, label: "x" }, { page: 5, label: "Page 5 of 12" }]],
    ["removes the one of a marked page", [{ page: 5, label: "Page 5 of 12" }, { page: 2, label: "x" }], 5, [{ page: 2, label: "x" }]],
    ["removes both of a page that has two", [{ page: 5, label: "a" }, { page: 2, label: "x" }, { page: 5, label: "b" }], 5, [{ page: 2, label: "x" }]],
  ])("%s", (_name, stored, page, expected) => {
    const book = seed(stored);
    toggleBookmarkAt(book.id, page);
    expect(marks(book.id)).toEqual(expected);
  });

  it("keeps stored labels in the language they were made in", async () => {
    const book = seed([]);
    toggleBookmarkAt(book.id, 3);
    await translator.changeLanguage("ug");
    toggleBookmarkAt(book.id, 4);
    expect(marks(book.id).map((m) => m.label)).toEqual(["Page 3 of 12", "12 بەتتىن 4-بەت"]);
  });
});

describe("BookmarksPanel", () => {
  it("lists the bookmarks by page, keeps their stored order, goes to a page and removes a page's bookmarks", () => {
    const book = seed([
      { page: 9, label: "Nine" },
      { page: 2, label: "Two" },
      { page: 4, label: "Four" },
    ]);
    const visited: number[] = [];
    render(<BookmarksPanel bookId={book.id} onGoTo={(page) => visited.push(page)} />);
    const labels = () => Array.from(document.querySelectorAll(".bookmark-card .card-main"), (b) => b.textContent);
    expect(labels()).toEqual(["Two", "Four", "Nine"]);
    expect(marks(book.id).map((m) => m.page)).toEqual([9, 2, 4]);
    fireEvent.click(screen.getByRole("button", { name: "Four" }));
    expect(visited).toEqual([4]);
    fireEvent.click(screen.getAllByRole("button", { name: "Remove bookmark" })[0]);
    expect(labels()).toEqual(["Four", "Nine"]);
  });

  it("asks for a first bookmark when there is none, and lists one as soon as it is set", () => {
    const book = seed([]);
    render(<BookmarksPanel bookId={book.id} onGoTo={() => {}} />);
    expect(screen.getByText("Keep a page worth coming back to.")).toBeTruthy();
    act(() => toggleBookmarkAt(book.id, 7));
    expect(screen.getByRole("button", { name: "Page 7 of 12" })).toBeTruthy();
  });
});
