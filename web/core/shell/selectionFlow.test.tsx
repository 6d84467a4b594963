// @vitest-environment jsdom
// A text selection through the shell with the real store: the menu's place and buttons, a note
// kept on the book, copying, a quote design, the word book, and what stays of the document's
// selection when the menu or a dialog closes.
import "fake-indexeddb/auto";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { translator } from "../i18n/i18n";
import { makeAnnotation, makeBook, type Book, type Design } from "../records";
import { setLanguageSwitcher, useAppStore } from "../store";
import { App } from "./App";
import { dismissToast } from "./shellState";
import type {
  AddWordDialogProps,
  DesignAddedDialogProps,
  DesignerDialogProps,
  ImportSlot,
  NoteDialogProps,
  ReaderViewProps,
  SelectionMenuProps,
  ShellSlots,
} from "./slots";

const initialState = useAppStore.getState();
const rect = { x: 0.1, y: 0.2, width: 0.5, height: 0.03 };
const earlier = makeAnnotation({ page: 1, text: "older", color: "blue" });

let menus: SelectionMenuProps[];
let words: AddWordDialogProps[];
let designers: Design[];

function book(extra: Partial<Book> = {}): Book {
  return { ...makeBook({ title: "Kitab", author: "Yazghuchi", hash: "a".repeat(64), size: 10, pageCount: 10 }), annotations: [earlier], ...extra };
}

// A page whose paragraph the test selects, as a page view would report it.
function ReaderView({ onSelect, onQuote }: ReaderViewProps) {
  const select = (withRange: boolean) => {
    const paragraph = document.getElementById("words")!;
    const selection = document.getSelection()!;
    selection.removeAllRanges();
    if (withRange) {
      const range = document.createRange();
      range.selectNodeContents(paragraph);
      selection.addRange(range);
    }
    onSelect(3, " Quiet words ", [rect]);
  };
  return (
    <div>
      <p id="words">Quiet words</p>
      <button type="button" onClick={() => select(true)}>
        select
      </button>
      <button type="button" onClick={() => select(false)}>
        select without range
      </button>
      {onQuote && (
        <button type="button" onClick={() => onQuote("quoted text")}>
          quote
        </button>
      )}
    </div>
  );
}

function SelectionMenu(props: SelectionMenuProps) {
  menus.push(props);
  return (
    <div role="toolbar" aria-label="menu">
      {props.actions.map((action) => (
        <button key={action} type="button" onClick={() => props.onAction(action)}>
          {action}
        </button>
      ))}
      <button type="button" onClick={props.onClose}>
        close menu
      </button>
    </div>
  );
}

function NoteDialog({ note, color, onNote, onColor, onSave, onClose }: NoteDialogProps) {
  return (
    <div role="dialog" aria-label="note" data-note={note} data-color={color}>
      <button type="button" onClick={() => onNote("A thought")}>
        type
      </button>
      <button type="button" onClick={() => onColor("green")}>
        green
      </button>
      <button type="button" onClick={onSave}>
        save note
      </button>
      <button type="button" onClick={onClose}>
        close note
      </button>
    </div>
  );
}

function AddWordDialog(props: AddWordDialogProps) {
  words.push(props);
  return (
    <button type="button" onClick={props.onClose}>
      close word
    </button>
  );
}

function DesignAddedDialog({ design, onOpen, onClose }: DesignAddedDialogProps) {
  return (
    <button
      type="button"
      onClick={() => {
        onOpen(design);
        onClose();
      }}
    >
      open design
    </button>
  );
}

function DesignerDialog({ initial }: DesignerDialogProps) {
  designers.push(initial);
  return null;
}

const designs = {
  makeDesign: (text: string, title: string, author: string) => ({ id: `design-${text}`, text, title, author }) as unknown as Design,
};
const sentences = { sentenceContext: (range: Range | null, text: string) => `${range ? range.toString() : "no range"}|${text}` };

function importSlot(): ImportSlot {
  return {
    acceptedFileTypes: ".pdf",
    importFiles: async () => {},
    importSample: async () => {},
    openActiveBook: ({ book: opened, loaded }) => loaded({ bookId: opened.id, pdf: {} }),
  };
}

function start(extra: ShellSlots = {}, active = book()) {
  useAppStore.setState({ ...initialState, books: [active], activeId: active.id, ready: true, preferences: { ...initialState.preferences, language: "en" } });
  render(<App slots={{ import: importSlot(), ReaderView, SelectionMenu, NoteDialog, ...extra }} />);
  return active;
}

const click = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const storedBook = (id: string) => useAppStore.getState().books.find((b) => b.id === id)!;
const documentSelection = () => document.getSelection()!.toString();
const toast = () => {
  const element = document.querySelector(".toast");
  return element && { text: element.textContent, error: element.classList.contains("error") };
};

function clipboard(writeText: ((text: string) => Promise<void>) | undefined) {
  Object.defineProperty(navigator, "clipboard", { value: writeText ? { writeText } : undefined, configurable: true });
}

beforeEach(async () => {
  menus = [];
  words = [];
  designers = [];
  setLanguageSwitcher((language) => translator.changeLanguage(language));
  await translator.changeLanguage("en");
  // jsdom lays nothing out: the selection's box is given here.
  Range.prototype.getBoundingClientRect = () => ({ left: 100, top: 200, width: 60, height: 20, right: 160, bottom: 220, x: 100, y: 200, toJSON: () => ({}) });
});

afterEach(async () => {
  cleanup();
  act(() => dismissToast());
  vi.restoreAllMocks();
  document.getSelection()?.removeAllRanges();
  await translator.changeLanguage("ug");
});

describe("opening the selection menu", () => {
  it("places it from the selection's box and gives the context of its first range", () => {
    start({ words: sentences });
    click("select");
    expect(menus.at(-1)).toMatchObject({ x: 130, top: 200, bottom: 220 });
    click("save");
    click("close note");
    click("select without range");
    // Without a range: the middle of the window.
    expect(menus.at(-1)).toMatchObject({ x: window.innerWidth / 2, top: window.innerHeight / 2, bottom: window.innerHeight / 2 });
  });

  it.each([
    ["without the designs and the word book: save and copy", {}, ["save", "copy"]],
    ["with both: all four in order", { designs, AddWordDialog }, ["save", "copy", "design", "word"]],
    ["with the word book only", { AddWordDialog }, ["save", "copy", "word"]],
  ] as const)("offers %s", (_name, extra, actions) => {
    start(extra);
    click("select");
    expect(menus.at(-1)!.actions).toEqual(actions);
  });

  it("closing the menu forgets the selection state but leaves the document's selection", () => {
    start();
    click("select");
    click("close menu");
    expect(screen.queryByRole("toolbar", { name: "menu" })).toBeNull();
    expect(documentSelection()).toBe("Quiet words");
  });
});

describe("saving a note", () => {
  it("appends the selection with the typed note and colour to the book, and clears the selection", () => {
    const active = start();
    click("select");
    click("save");
    expect(screen.queryByRole("toolbar", { name: "menu" })).toBeNull();
    const dialog = screen.getByRole("dialog", { name: "note" });
    expect([dialog.dataset.note, dialog.dataset.color]).toEqual(["", "yellow"]);
    click("type");
    click("green");
    click("save note");
    const [first, added] = storedBook(active.id).annotations;
    expect(first).toBe(earlier);
    expect(added).toMatchObject({ page: 3, text: " Quiet words ", rects: [rect], note: "A thought", color: "green" });
    expect(added.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(added.createdAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(screen.queryByRole("dialog", { name: "note" })).toBeNull();
    expect(documentSelection()).toBe("");
  });

  it("saves a plain highlight with an empty note, and a new selection starts a fresh note", () => {
    const active = start();
    click("select");
    click("save");
    click("type");
    click("green");
    click("close note");
    expect(storedBook(active.id).annotations).toHaveLength(1);
    expect(documentSelection()).toBe("");
    click("select");
    click("save");
    const dialog = screen.getByRole("dialog", { name: "note" });
    expect([dialog.dataset.note, dialog.dataset.color]).toEqual(["", "yellow"]);
    click("save note");
    expect(storedBook(active.id).annotations[1]).toMatchObject({ note: "", color: "yellow" });
  });

  it("forgets the selection when another book becomes active", () => {
    const other = book({ title: "Other" });
    const active = start();
    useAppStore.setState({ books: [storedBook(active.id), other] });
    click("select");
    act(() => useAppStore.setState({ activeId: other.id }));
    expect(screen.queryByRole("toolbar", { name: "menu" })).toBeNull();
  });
});

describe("copying", () => {
  it.each([
    ["a written text says it was copied", () => Promise.resolve(), { text: "Text copied", error: false }],
    ["a refused write shows the clipboard error", () => Promise.reject(new Error("denied")), { text: "Clipboard access is unavailable. Save the image instead.", error: true }],
    ["no clipboard shows the clipboard error", undefined, { text: "Clipboard access is unavailable. Save the image instead.", error: true }],
  ] as const)("%s, and the selection closes", async (_name, write, shown) => {
    const written: string[] = [];
    clipboard(write && ((text: string) => (written.push(text), write())));
    start();
    click("select");
    await act(async () => click("copy"));
    if (write) expect(written).toEqual([" Quiet words "]);
    expect(toast()).toEqual(shown);
    expect(screen.queryByRole("toolbar", { name: "menu" })).toBeNull();
    expect(documentSelection()).toBe("");
  });
});

describe("designs and the word book", () => {
  it("stores a quote design of the selection and offers to open it in the designer", async () => {
    const active = start({ designs, DesignAddedDialog, DesignerDialog });
    click("select");
    click("design");
    const design = { id: "design- Quiet words ", text: " Quiet words ", title: "Kitab", author: "Yazghuchi" };
    expect(useAppStore.getState().designs[0]).toEqual(design);
    expect(documentSelection()).toBe("");
    expect(storedBook(active.id).annotations).toEqual([earlier]);
    // The offer waits for the design's write; a flush is a barrier for every queued write.
    await act(async () => await useAppStore.getState().flush());
    click("open design");
    expect(designers.at(-1)).toEqual(design);
  });

  it("says the design was saved when there is no dialog to offer it", async () => {
    start({ designs });
    click("select");
    click("design");
    expect(useAppStore.getState().designs).toHaveLength(1);
    await act(async () => await useAppStore.getState().flush());
    expect(toast()).toEqual({ text: "Design saved", error: false });
  });

  it("says a design whose write failed was not saved, and offers nothing", async () => {
    start({ designs, DesignAddedDialog, DesignerDialog });
    useAppStore.setState({ saveDesign: async () => false });
    click("select");
    click("design");
    await act(async () => await useAppStore.getState().flush());
    expect(toast()).toEqual({ text: "Could not save your data. Check available storage and try again.", error: true });
    expect(screen.queryByRole("button", { name: "open design" })).toBeNull();
  });

  it("opens the word book's dialog with the text, context, title and page; closing it clears the selection", () => {
    start({ AddWordDialog, words: sentences });
    click("select");
    click("word");
    expect(words.at(-1)).toMatchObject({ text: " Quiet words ", context: "Quiet words| Quiet words ", bookTitle: "Kitab", page: 3 });
    expect(documentSelection()).toBe("Quiet words");
    click("close word");
    expect(screen.queryByRole("button", { name: "close word" })).toBeNull();
    expect(documentSelection()).toBe("");
  });

  it("hands the reader a quote opener only when there is a designer", () => {
    start({ designs, DesignerDialog });
    click("quote");
    expect(designers.at(-1)).toEqual({ id: "design-quoted text", text: "quoted text", title: "Kitab", author: "Yazghuchi" });
    cleanup();
    start({ designs });
    expect(screen.queryByRole("button", { name: "quote" })).toBeNull();
  });
});
