// The reader's keyboard shortcuts as a table: a key press and the state it meets in, the one action
// out. Escape always comes first; nothing else works while a dialog is open; rows for a book stay
// out of the way while the user types; a Space on a focused button or link is that control's.
import type { Language } from "../../core/records";
import type { ReadingMode } from "../layout/readerPosition";

/** What holds the keyboard focus when the key goes down. */
export type FocusTarget = "typing" | "control" | "other";

export interface KeyPress {
  /** The event's key value, as the browser gives it. */
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  focus: FocusTarget;
  /** A modal dialog is open. */
  dialogOpen: boolean;
  /** The key is part of an input method's composition. */
  composing?: boolean;
}

export interface ShortcutState {
  /** The active book's position, or null without an active book. */
  book: { page: number; mode: ReadingMode } | null;
  /** The active book's document is an open PDF. */
  isPdf: boolean;
  language: Language;
}

export type ShortcutEffect =
  | { type: "escape" }
  | { type: "openFilePicker" }
  | { type: "openSearch" }
  | { type: "toggleLibrary" }
  | { type: "openSettings" }
  | { type: "areaOn" }
  | { type: "capture"; page: number }
  | { type: "toggleBookmark"; page: number }
  | { type: "toggleFavorite" }
  | { type: "goToPage"; page: number }
  | { type: "zoom"; delta: number };

export interface ShortcutAction {
  effect: ShortcutEffect | null;
  /** A matching row consumes the key, whether or not its effect can take place. */
  preventDefault: boolean;
}

const ignored: ShortcutAction = { effect: null, preventDefault: false };
const consumed = (effect: ShortcutEffect | null): ShortcutAction => ({ effect, preventDefault: true });

export const zoomKeyStep = 0.1;

// The arrows mirror the toolbar's chevrons: in Uyghur the next page lies to the right.
function arrowDirection(key: string, language: Language): number {
  const forward = language === "ug" ? "arrowright" : "arrowleft";
  return key === forward ? 1 : -1;
}

export function handleShortcutKey(press: KeyPress, state: ShortcutState): ShortcutAction {
  if (press.composing) return ignored;
  const key = press.key.toLowerCase();
  // Escape also works while typing and with a dialog open, and goes on to the dialog's own close.
  if (key === "escape") return { effect: { type: "escape" }, preventDefault: false };
  if (press.dialogOpen) return ignored;

  const mod = press.ctrlKey || press.metaKey;
  const { book } = state;

  // Rows that work also while typing; Shift is not looked at.
  if (mod && key === "o") return consumed({ type: "openFilePicker" });
  if (mod && key === "f") return consumed(book ? { type: "openSearch" } : null);
  if (mod && key === "b") return consumed({ type: "toggleLibrary" });
  if (mod && key === ",") return consumed({ type: "openSettings" });

  if (!book || press.focus === "typing") return ignored;
  if (mod && press.shiftKey && key === "s") return consumed(state.isPdf ? { type: "areaOn" } : null);
  if (mod && press.shiftKey && key === "c") return consumed(state.isPdf ? { type: "capture", page: book.page } : null);
  if (!mod && key === "b") return consumed({ type: "toggleBookmark", page: book.page });
  if (mod && key === "d") return consumed({ type: "toggleFavorite" });

  const step = book.mode === "double" ? 2 : 1;
  // A focused button or link is pressed by Space; the book pages only when no control has it.
  if (key === " " && press.focus !== "control") return consumed({ type: "goToPage", page: book.page + step });
  if (mod && (key === "arrowleft" || key === "arrowright")) {
    return consumed({ type: "goToPage", page: book.page + arrowDirection(key, state.language) * step });
  }
  if (mod && (key === "+" || key === "=")) return consumed({ type: "zoom", delta: zoomKeyStep });
  if (mod && key === "-") return consumed({ type: "zoom", delta: -zoomKeyStep });
  return ignored;
}
