// @vitest-environment jsdom
// The shortcut listener on a real window with the real store: what each key press reaches (the
// shell, the reader's window events, the book's bookmarks and favourite), which presses keep their
// default action, and where the focus sits decides between typing, pressing a control and paging.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { translator } from "../../core/i18n/i18n";
import { makeBook, type Book } from "../../core/records";
import type { ShortcutHost } from "../../core/shell/slots";
import { useAppStore } from "../../core/store";
import { focusTarget } from "./focusTarget";
import { listenForShortcuts } from "./shortcutKeys";

const initialState = useAppStore.getState();

interface Recorded {
  calls: string[];
  pages: number[];
  zooms: number[];
}

let recorded: Recorded;
let stop: () => void;
let pdfOpen: boolean;
const onPage = (event: Event) => recorded.pages.push((event as CustomEvent<number>).detail);
const onZoom = (event: Event) => recorded.zooms.push((event as CustomEvent<number>).detail);

function host(): ShortcutHost {
  const note = (name: string) => () => void recorded.calls.push(name);
  return {
    activePdf: () => pdfOpen,
    openFilePicker: note("openFilePicker"),
    openSearch: note("openSearch"),
    toggleLibrary: note("toggleLibrary"),
    openSettings: note("openSettings"),
    areaOn: note("areaOn"),
    capture: (page) => void recorded.calls.push(`capture ${page}`),
    escape: note("escape"),
  };
}

function seedBook(extra: Partial<Book> = {}): Book {
  const book = { ...makeBook({ title: "Kitab", hash: "c".repeat(64), size: 10, pageCount: 12 }), ...extra };
  useAppStore.setState({ ...initialState, ready: true, books: [book], activeId: book.id, preferences: { ...initialState.preferences, language: "en" } });
  return book;
}

const activeBook = () => useAppStore.getState().books[0];

/** Presses the key on the element (the body when none); answers whether its default was kept. */
function keyDown(key: string, modifiers: KeyboardEventInit = {}, on: Element = document.body): boolean {
  if (on instanceof HTMLElement) on.focus();
  return on.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...modifiers }));
}

function element(html: string): HTMLElement {
  const holder = document.createElement("div");
  holder.innerHTML = html;
  const made = holder.firstElementChild as HTMLElement;
  document.body.append(made);
  return made;
}

beforeEach(async () => {
  await translator.changeLanguage("en");
  recorded = { calls: [], pages: [], zooms: [] };
  pdfOpen = true;
  window.addEventListener("reader:page", onPage);
  window.addEventListener("reader:zoom", onZoom);
  stop = listenForShortcuts(host());
});

afterEach(async () => {
  stop();
  window.removeEventListener("reader:page", onPage);
  window.removeEventListener("reader:zoom", onZoom);
  document.body.replaceChildren();
  await translator.changeLanguage("ug");
});

describe("shortcut listener", () => {
  it.each<[string, () => boolean, Partial<Recorded>]>([
    ["Space pages forward and keeps the viewport still", () => keyDown(" "), { pages: [4] }],
    ["Ctrl+ArrowLeft in English pages forward", () => keyDown("ArrowLeft", { ctrlKey: true }), { pages: [4] }],
    ["Ctrl+= asks the reader for a zoom step", () => keyDown("=", { ctrlKey: true }), { zooms: [0.1] }],
    ["Ctrl+- asks for a step out", () => keyDown("-", { metaKey: true }), { zooms: [-0.1] }],
    ["Ctrl+Shift+C captures the current page", () => keyDown("C", { ctrlKey: true, shiftKey: true }), { calls: ["capture 3"] }],
    ["Ctrl+Shift+S turns area mode on", () => keyDown("S", { ctrlKey: true, shiftKey: true }), { calls: ["areaOn"] }],
    ["Ctrl+O opens the file picker", () => keyDown("o", { ctrlKey: true }), { calls: ["openFilePicker"] }],
    ["Ctrl+comma opens settings", () => keyDown(",", { ctrlKey: true }), { calls: ["openSettings"] }],
    ["Ctrl+B toggles the library from a text field", () => keyDown("b", { ctrlKey: true }, element("<input type='text'>")), { calls: ["toggleLibrary"] }],
  ])("%s", (_name, pressKey, expected) => {
    seedBook({ progress: { page: 3, offset: 0, zoom: 1, mode: "single", fit: "width" } });
    expect(pressKey()).toBe(false);
    expect(recorded).toEqual({ calls: [], pages: [], zooms: [], ...expected });
  });

  it.each<[string, () => boolean]>([
    ["Space on a focused button is the button's", () => keyDown(" ", {}, element("<button type='button'>go</button>"))],
    ["Space on a focused link is the link's", () => keyDown(" ", {}, element("<a href='#x'>x</a>"))],
    ["Space in the page field types", () => keyDown(" ", {}, element("<input type='number'>"))],
    ["B in a text area types", () => keyDown("b", {}, element("<textarea></textarea>"))],
    ["B in editable content types", () => keyDown("b", {}, element("<div contenteditable='true' tabindex='0'></div>"))],
    ["Ctrl+S is the browser's", () => keyDown("s", { ctrlKey: true })],
  ])("%s", (_name, pressKey) => {
    const book = seedBook();
    expect(pressKey()).toBe(true);
    expect(recorded).toEqual({ calls: [], pages: [], zooms: [] });
    expect(activeBook()).toEqual(book);
  });

  it.each<[string, string]>([
    ["a clicked button", "<button type='button'>Previous</button>"],
    ["a clicked link", "<a href='#x'>x</a>"],
    ["a clicked role button", "<div role='button' tabindex='0'>mark</div>"],
  ])("Space after %s pages forward; the same control reached with Tab takes it", (_name, html) => {
    seedBook({ progress: { page: 3, offset: 0, zoom: 1, mode: "single", fit: "width" } });
    const control = element(html);
    control.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    control.focus();
    expect(keyDown(" ", {}, control)).toBe(false);
    expect(recorded.pages).toEqual([4]);

    control.blur();
    document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "Tab", bubbles: true }));
    control.focus();
    expect(keyDown(" ", {}, control)).toBe(true);
    expect(recorded.pages).toEqual([4]);
  });

  it("B toggles the current page's bookmark and Ctrl+D the favourite, on the stored book", () => {
    seedBook({ progress: { page: 3, offset: 0, zoom: 1, mode: "continuous", fit: "width" } });
    expect(keyDown("b")).toBe(false);
    expect(activeBook().bookmarks).toEqual([{ page: 3, label: "Page 3 of 12" }]);
    expect(keyDown("B", { shiftKey: true })).toBe(false);
    expect(activeBook().bookmarks).toEqual([]);
    expect(keyDown("d", { ctrlKey: true })).toBe(false);
    expect(activeBook().favorite).toBe(true);
    expect(keyDown("d", { metaKey: true, shiftKey: true })).toBe(false);
    expect(activeBook().favorite).toBe(false);
  });

  it("Escape reaches the shell and a dialog's own close; nothing else passes an open dialog", () => {
    const book = seedBook();
    const dialog = element("<dialog open><textarea></textarea></dialog>");
    const field = dialog.querySelector("textarea")!;
    expect(keyDown("b", {}, field)).toBe(true);
    expect(keyDown("o", { ctrlKey: true }, field)).toBe(true);
    expect(keyDown(" ")).toBe(true);
    expect(recorded.calls).toEqual([]);
    expect(keyDown("Escape", {}, field)).toBe(true);
    expect(recorded.calls).toEqual(["escape"]);
    expect(activeBook()).toEqual(book);
  });

  it("Ctrl+Shift+S on a converted book is consumed and does nothing", () => {
    seedBook({ format: "md" });
    pdfOpen = false;
    expect(keyDown("S", { ctrlKey: true, shiftKey: true })).toBe(false);
    expect(keyDown("C", { ctrlKey: true, shiftKey: true })).toBe(false);
    expect(recorded.calls).toEqual([]);
  });

  it("Ctrl+F opens the search bar and gives an open one's field the focus again", () => {
    seedBook();
    const bar = element("<div class='search-bar'><input type='search' class='search-field'></div>");
    const other = element("<button type='button'>x</button>");
    other.focus();
    expect(keyDown("f", { ctrlKey: true }, other)).toBe(false);
    expect(recorded.calls).toEqual(["openSearch"]);
    expect(document.activeElement).toBe(bar.querySelector(".search-field"));
    expect(keyDown("f", { ctrlKey: true }, document.activeElement!)).toBe(false);
    expect(document.activeElement).toBe(bar.querySelector(".search-field"));
  });

  it("follows the language of the moment and stops listening once removed", async () => {
    seedBook({ progress: { page: 5, offset: 0, zoom: 1, mode: "double", fit: "width" } });
    useAppStore.setState({ preferences: { ...useAppStore.getState().preferences, language: "ug" } });
    keyDown("ArrowLeft", { ctrlKey: true });
    keyDown("ArrowRight", { ctrlKey: true });
    expect(recorded.pages).toEqual([3, 7]);
    stop();
    expect(keyDown(" ")).toBe(true);
    expect(recorded.pages).toEqual([3, 7]);
  });
});

describe("focus target", () => {
  it.each([
    ["a text field", "<input type='text'>", "typing"],
    ["a field with no type", "<input>", "typing"],
    ["a number field", "<input type='number'>", "typing"],
    ["a search field", "<input type='search'>", "typing"],
    ["a choice list", "<select><option>a</option></select>", "typing"],
    ["a text area", "<textarea></textarea>", "typing"],
    ["editable content", "<div contenteditable='true'></div>", "typing"],
    ["a button", "<button type='button'></button>", "control"],
    ["a check box", "<input type='checkbox'>", "control"],
    ["a range slider", "<input type='range'>", "control"],
    ["a link", "<a href='#a'>a</a>", "control"],
    ["an anchor without a target", "<a>a</a>", "other"],
    ["an element acting as a button", "<div role='button' tabindex='0'></div>", "control"],
    ["a plain element", "<div tabindex='0'></div>", "other"],
  ])("%s is %s", (_name, html, kind) => {
    expect(focusTarget(element(html))).toBe(kind);
  });

  it("the window and the document hold no control", () => {
    expect(focusTarget(window)).toBe("other");
    expect(focusTarget(null)).toBe("other");
  });
});
