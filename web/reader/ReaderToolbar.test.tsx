// @vitest-environment jsdom
// The toolbar's page controls follow the page shown: the field, the page moves and the bookmark
// button, and text typed into the field only while its page is still shown.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { translator } from "../core/i18n/i18n";
import { ShownPageContext } from "./layout/shownPage";
import { ReaderToolbar, type ReaderToolbarProps } from "./ReaderToolbar";

beforeAll(() => translator.changeLanguage("en"));
afterEach(cleanup);

const props: ReaderToolbarProps = {
  isPdf: true,
  rtl: false,
  pageCount: 5,
  pageLabel: "Page",
  mode: "continuous",
  fit: "width",
  zoom: 1,
  bookmarks: [{ page: 3, label: "" }] as ReaderToolbarProps["bookmarks"],
  area: false,
  onPrevious: vi.fn(),
  onNext: vi.fn(),
  onPageEntry: vi.fn(),
  onZoom: vi.fn(),
  onFit: vi.fn(),
  onMode: vi.fn(),
  onReadingSettings: vi.fn(),
  onSearch: vi.fn(),
  onBookmark: vi.fn(),
  onArea: vi.fn(),
  onFullSnapshot: vi.fn(),
};

function toolbarAt(page: number) {
  const at = (shown: number) => (
    <ShownPageContext.Provider value={shown}>
      <ReaderToolbar {...props} />
    </ShownPageContext.Provider>
  );
  const view = render(at(page));
  return { show: (shown: number) => view.rerender(at(shown)) };
}

const field = () => screen.getByRole<HTMLInputElement>("spinbutton", { name: "Page" });
const button = (name: string) => screen.getByRole<HTMLButtonElement>("button", { name });

describe("the page controls", () => {
  it.each([
    ["the first page", 1, { previous: true, next: false, bookmarked: false }],
    ["a bookmarked page", 3, { previous: false, next: false, bookmarked: true }],
    ["the last page", 5, { previous: false, next: true, bookmarked: false }],
  ])("on %s show it, with the moves and the bookmark state that fit it", (_name, page, expected) => {
    toolbarAt(page);
    expect(field().value).toBe(String(page));
    expect(button("Previous page").disabled).toBe(expected.previous);
    expect(button("Next page").disabled).toBe(expected.next);
    expect(screen.getByRole("button", { pressed: expected.bookmarked, name: expected.bookmarked ? "Remove bookmark" : "Bookmark this page" })).toBeTruthy();
  });

  it.each([
    ["stands while its page is shown", [2], "4"],
    ["gives way to the page when the page changes", [3], "3"],
    ["does not come back with the page it was typed on", [3, 2], "2"],
  ])("typed text %s", (_name, pages, shown) => {
    const toolbar = toolbarAt(2);
    fireEvent.change(field(), { target: { value: "4" } });
    for (const page of pages) toolbar.show(page);
    expect(field().value).toBe(shown);
  });
});
