// The shortcut table, state in and action out: precedence (Escape, open dialogs, typing, focused
// controls), the rows that need a book or a PDF, paging by step in each language, and zoom keys.
import { describe, expect, it } from "vitest";
import { handleShortcutKey, type KeyPress, type ShortcutAction, type ShortcutState } from "./shortcutTable";

const pdfOnPage5: ShortcutState = { book: { page: 5, mode: "continuous" }, isPdf: true, language: "en" };
const converted: ShortcutState = { ...pdfOnPage5, isPdf: false };
const noBook: ShortcutState = { book: null, isPdf: false, language: "en" };
const double = (language: ShortcutState["language"]): ShortcutState => ({ book: { page: 5, mode: "double" }, isPdf: true, language });

type Modifiers = Partial<Omit<KeyPress, "key">>;
const press = (key: string, extra: Modifiers = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  focus: "other",
  dialogOpen: false,
  ...extra,
});
const ctrl = (key: string, extra: Modifiers = {}) => press(key, { ctrlKey: true, ...extra });

const none: ShortcutAction = { effect: null, preventDefault: false };
const swallowed: ShortcutAction = { effect: null, preventDefault: true };
const does = (effect: NonNullable<ShortcutAction["effect"]>): ShortcutAction => ({ effect, preventDefault: true });

describe("shortcut table", () => {
  it.each<[string, KeyPress, ShortcutState, ShortcutAction]>([
    // Escape first, in every situation, and never consumed.
    ["Escape with a book", press("Escape"), pdfOnPage5, { effect: { type: "escape" }, preventDefault: false }],
    ["Escape while typing in a dialog", press("Escape", { focus: "typing", dialogOpen: true }), pdfOnPage5, { effect: { type: "escape" }, preventDefault: false }],
    ["Escape without a book", press("Escape"), noBook, { effect: { type: "escape" }, preventDefault: false }],
    ["Escape inside an input method's composition is the method's", press("Escape", { composing: true }), pdfOnPage5, none],

    // An open dialog takes every other key, even the ones that work while typing.
    ["B with the note dialog open", press("b", { focus: "typing", dialogOpen: true }), pdfOnPage5, none],
    ["Ctrl+O with a dialog open", ctrl("o", { dialogOpen: true }), pdfOnPage5, none],
    ["Space with a dialog open", press(" ", { dialogOpen: true }), pdfOnPage5, none],

    // Rows that work while typing, with or without a book; Shift is not looked at.
    ["Ctrl+O opens the file picker without a book", ctrl("o"), noBook, does({ type: "openFilePicker" })],
    ["Meta+O opens the file picker", press("o", { metaKey: true }), noBook, does({ type: "openFilePicker" })],
    ["Ctrl+Shift+O opens the file picker", ctrl("O", { shiftKey: true }), noBook, does({ type: "openFilePicker" })],
    ["Ctrl+F in the search field keeps the bar open", ctrl("f", { focus: "typing" }), pdfOnPage5, does({ type: "openSearch" })],
    ["Ctrl+F without a book is consumed and does nothing", ctrl("f"), noBook, swallowed],
    ["Ctrl+B toggles the library", ctrl("b"), pdfOnPage5, does({ type: "toggleLibrary" })],
    ["Ctrl+Shift+B toggles the library too", ctrl("B", { shiftKey: true }), noBook, does({ type: "toggleLibrary" })],
    ["Ctrl+B while typing toggles the library", ctrl("b", { focus: "typing" }), pdfOnPage5, does({ type: "toggleLibrary" })],
    ["Ctrl+comma opens settings", ctrl(","), noBook, does({ type: "openSettings" })],

    // Snapshots: a PDF only, consumed either way.
    ["Ctrl+Shift+S on a PDF turns area mode on", ctrl("S", { shiftKey: true }), pdfOnPage5, does({ type: "areaOn" })],
    ["Ctrl+Shift+S on a converted book is consumed and does nothing", ctrl("S", { shiftKey: true }), converted, swallowed],
    ["Ctrl+S without Shift is not a shortcut", ctrl("s"), pdfOnPage5, none],
    ["Ctrl+Shift+C captures the current page", ctrl("C", { shiftKey: true }), pdfOnPage5, does({ type: "capture", page: 5 })],
    ["Ctrl+Shift+C on a converted book does nothing", ctrl("C", { shiftKey: true }), converted, swallowed],
    ["Ctrl+Shift+C while typing is the field's", ctrl("C", { shiftKey: true, focus: "typing" }), pdfOnPage5, none],
    ["Ctrl+Shift+S without a book is not consumed", ctrl("S", { shiftKey: true }), noBook, none],

    // Bookmark and favourite.
    ["B toggles the bookmark of the current page", press("b"), pdfOnPage5, does({ type: "toggleBookmark", page: 5 })],
    ["Shift+B toggles it too", press("B", { shiftKey: true }), converted, does({ type: "toggleBookmark", page: 5 })],
    ["B on a focused button toggles it too", press("b", { focus: "control" }), pdfOnPage5, does({ type: "toggleBookmark", page: 5 })],
    ["B in the search field types a letter", press("b", { focus: "typing" }), pdfOnPage5, none],
    ["B without a book types nothing and does nothing", press("b"), noBook, none],
    ["Ctrl+D toggles the favourite", ctrl("d"), pdfOnPage5, does({ type: "toggleFavorite" })],
    ["Ctrl+D without a book is the browser's", ctrl("d"), noBook, none],
  ])("%s", (_name, key, state, action) => {
    expect(handleShortcutKey(key, state)).toEqual(action);
  });
});

describe("paging keys", () => {
  it.each<[string, KeyPress, ShortcutState, number | null]>([
    ["Space goes forward one page", press(" "), pdfOnPage5, 6],
    ["Shift+Space still goes forward, never back", press(" ", { shiftKey: true }), pdfOnPage5, 6],
    ["Ctrl+Space goes forward", ctrl(" "), pdfOnPage5, 6],
    ["Space in double mode on page 5 goes to page 7", press(" "), double("en"), 7],
    ["Ctrl+ArrowLeft in English goes forward", ctrl("ArrowLeft"), double("en"), 7],
    ["Ctrl+ArrowRight in English goes back", ctrl("ArrowRight"), double("en"), 3],
    ["Ctrl+ArrowLeft in Turkish goes forward", ctrl("ArrowLeft"), double("tr"), 7],
    ["Ctrl+ArrowLeft in Uyghur goes back", ctrl("ArrowLeft"), double("ug"), 3],
    ["Ctrl+ArrowRight in Uyghur goes forward", ctrl("ArrowRight"), double("ug"), 7],
    ["Meta+ArrowRight in Uyghur goes forward", press("ArrowRight", { metaKey: true }), { ...pdfOnPage5, language: "ug" }, 6],
    ["an arrow without Ctrl is the viewport's", press("ArrowRight"), pdfOnPage5, null],
    ["Space on the last page still asks for the next (the reader keeps it in range)", press(" "), { ...pdfOnPage5, book: { page: 9, mode: "single" } }, 10],
  ])("%s", (_name, key, state, page) => {
    const action = handleShortcutKey(key, state);
    expect(action).toEqual(page === null ? none : does({ type: "goToPage", page }));
  });

  it.each<[string, KeyPress, ShortcutAction]>([
    ["Space on a focused button presses the button", press(" ", { focus: "control" }), none],
    ["Shift+Space on a focused link follows the link", press(" ", { focus: "control", shiftKey: true }), none],
    ["Space while typing types a space", press(" ", { focus: "typing" }), none],
    ["Ctrl+ArrowLeft while typing moves the caret", ctrl("ArrowLeft", { focus: "typing" }), none],
    ["Ctrl+ArrowLeft on a focused button still pages", ctrl("ArrowLeft", { focus: "control" }), does({ type: "goToPage", page: 6 })],
  ])("%s", (_name, key, action) => {
    expect(handleShortcutKey(key, pdfOnPage5)).toEqual(action);
  });

  it("Space without a book is not consumed", () => {
    expect(handleShortcutKey(press(" "), noBook)).toEqual(none);
  });
});

describe("zoom keys", () => {
  it.each<[string, KeyPress, ShortcutState, ShortcutAction]>([
    ['Ctrl+"=" zooms in', ctrl("="), pdfOnPage5, does({ type: "zoom", delta: 0.1 })],
    ['Ctrl+"+" zooms in', ctrl("+", { shiftKey: true }), converted, does({ type: "zoom", delta: 0.1 })],
    ['Ctrl+"-" zooms out', ctrl("-"), converted, does({ type: "zoom", delta: -0.1 })],
    ["Meta+minus zooms out", press("-", { metaKey: true }), pdfOnPage5, does({ type: "zoom", delta: -0.1 })],
    ["minus without Ctrl is no shortcut", press("-"), pdfOnPage5, none],
    ["Ctrl+minus without a book is the browser's", ctrl("-"), noBook, none],
    ["Ctrl+minus in the page field is the field's", ctrl("-", { focus: "typing" }), pdfOnPage5, none],
  ])("%s", (_name, key, state, action) => {
    expect(handleShortcutKey(key, state)).toEqual(action);
  });
});
