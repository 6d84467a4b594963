// @vitest-environment jsdom
// The search bar: Enter and Shift+Enter step (their default prevented), the status with its one-page
// form, snippets shown as text in their own direction, and the notices for each kind of miss.
import { cleanup, createEvent, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { translator } from "../../core/i18n/i18n";
import { SearchBar } from "./SearchBar";
import type { DocumentSearch } from "./useDocumentSearch";

beforeAll(() => translator.changeLanguage("en"));
afterEach(cleanup);

function bar(search: Partial<DocumentSearch>, isPdf = true) {
  const props = { onStep: vi.fn(), onResult: vi.fn(), onClose: vi.fn() };
  const state: DocumentSearch = { query: "river", setQuery: vi.fn(), step: vi.fn(), results: [], index: 0, searching: false, pending: false, failed: false, noText: false, ...search };
  render(<SearchBar search={state} isPdf={isPdf} rtl={false} {...props} />);
  return { ...props, state };
}

describe("the search bar", () => {
  it("steps forward on Enter and back on Shift+Enter, preventing the key's default", () => {
    const { onStep } = bar({ results: [{ page: 2, snippet: "a river" }] });
    const field = screen.getByRole("searchbox");
    expect(document.activeElement).toBe(field);
    for (const shiftKey of [false, true]) {
      const event = createEvent.keyDown(field, { key: "Enter", shiftKey });
      fireEvent(field, event);
      expect(event.defaultPrevented).toBe(true);
    }
    expect(onStep.mock.calls).toEqual([[1], [-1]]);
  });

  it.each([
    ["one page", [{ page: 4, snippet: "x" }], "1 matching page"],
    ["several pages", [{ page: 4, snippet: "x" }, { page: 9, snippet: "y" }], "2 matching pages"],
  ])("counts %s", (_name, results, status) => {
    bar({ results });
    expect(screen.getByRole("status").textContent).toBe(status);
  });

  it("shows the current result's snippet as text, and goes to its page when pressed", () => {
    const { onResult } = bar({ results: [{ page: 3, snippet: "x" }, { page: 7, snippet: "<img src=x onerror=alert(1)> river" }], index: 1 });
    const result = screen.getByRole("button", { name: /^Page 7 · / });
    expect(result.textContent).toBe("Page 7 · <img src=x onerror=alert(1)> river");
    expect(document.querySelector(".search-result img")).toBeNull();
    fireEvent.click(result);
    expect(onResult).toHaveBeenCalledWith(7);
  });

  it.each([
    ["a Uyghur snippet in an English interface", "ھۆججەت (.txt) كىرگۈزۈش", "rtl"],
    ["an English snippet", "read a file (.txt) here", "ltr"],
    ["a Uyghur snippet that starts inside a Latin name", "Reader نىڭ 3.2 نەشرى 2024 يىلى چىقتى ئۇيغۇر تىلى", "rtl"],
  ])("isolates %s in its own direction", (_name, snippet, dir) => {
    bar({ results: [{ page: 2, snippet }] });
    const isolated = document.querySelector(".search-result bdi");
    expect(isolated?.textContent).toBe(snippet);
    // The direction most of its letters read in, not its first letter's.
    expect(isolated?.getAttribute("dir")).toBe(dir);
  });

  it.each([
    ["a PDF without any text may be scanned", { noText: true }, true, "No text found. This PDF may be scanned."],
    ["an ordinary miss in a PDF is a plain miss", {}, true, "No matches in this book."],
    ["a miss in a converted book is a plain miss", { noText: true }, false, "No matches in this book."],
    ["nothing while the search is still to run", { pending: true }, false, null],
    ["nothing while a PDF is searched", { searching: true, pending: true }, true, null],
    ["nothing for a query of spaces", { query: "   " }, false, null],
  ])("%s", (_name, search, isPdf, notice) => {
    bar(search, isPdf);
    expect(document.querySelector(".search-notice")?.textContent ?? null).toBe(notice);
  });

  it("shows searching while a PDF is searched, and disables the steps without results", () => {
    bar({ searching: true, pending: true });
    expect(screen.getByRole("status").textContent).toBe("Searching…");
    expect(screen.getByRole("button", { name: "Next page" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Previous page" })).toHaveProperty("disabled", true);
  });
});
