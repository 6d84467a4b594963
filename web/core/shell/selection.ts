// The shell's text-selection state: what a page reported, where the selection stands in the
// window, the sentence around it, and which of the menu's steps is showing.
import type { HighlightColor, PageRect } from "../records";
import type { WordsSlot } from "./slots";

export type SelectionMode = "menu" | "note" | "word";

export interface SelectionState {
  page: number;
  /** As the page reported it: untrimmed on PDF pages, trimmed on converted pages. */
  text: string;
  rects: PageRect[];
  /** The sentence around the selection; empty without the word book. */
  context: string;
  /** Centre, top and bottom of the selection's box in window coordinates. */
  x: number;
  top: number;
  bottom: number;
  mode: SelectionMode;
}

/** The note being written for the selection; every new selection starts a fresh one. */
export interface PendingNote {
  note: string;
  color: HighlightColor;
}

export const freshNote: Readonly<PendingNote> = Object.freeze({ note: "", color: "yellow" });

export interface SelectionBox {
  x: number;
  top: number;
  bottom: number;
}

/** The box of the range in the window, or the window's middle without a range. */
export function selectionBox(range: Range | null, view: { width: number; height: number }): SelectionBox {
  if (!range) return { x: view.width / 2, top: view.height / 2, bottom: view.height / 2 };
  const box = range.getBoundingClientRect();
  return { x: box.left + box.width / 2, top: box.top, bottom: box.bottom };
}

// A range over a block holding the text, for the sentence of a page whose layer is not in reading order.
function rangeOverText(text: string): Range {
  const block = document.createElement("p");
  block.textContent = text;
  const range = document.createRange();
  range.selectNodeContents(block);
  return range;
}

/** A new selection state in mode "menu" from the document's current selection; the sentence comes from `surrounding` when given. */
export function openedSelection(page: number, text: string, rects: PageRect[], words?: WordsSlot, surrounding?: string): SelectionState {
  const selection = document.getSelection();
  const range = selection && selection.rangeCount > 0 ? selection.getRangeAt(0) : null;
  const box = selectionBox(range, { width: window.innerWidth, height: window.innerHeight });
  const context = words ? words.sentenceContext(surrounding === undefined ? range : rangeOverText(surrounding), text) : "";
  return { page, text, rects, context, ...box, mode: "menu" };
}

/** Removes the document's text selection. */
export function clearDocumentSelection(): void {
  document.getSelection()?.removeAllRanges();
}

/** Writes the text to the system clipboard as plain text; rejects when that is refused or missing. */
export async function copyText(text: string): Promise<void> {
  if (!navigator.clipboard?.writeText) throw new Error("no clipboard");
  await navigator.clipboard.writeText(text);
}
