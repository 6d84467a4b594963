// The contents panel's figures: which entry is current and how far each is indented.
import type { OutlineEntry } from "../../library/conversion/documentTypes";

/** The last entry in list order whose page is at most the current page; -1 when all lie after it. */
export function currentEntryIndex(entries: readonly Pick<OutlineEntry, "page">[], page: number): number {
  let current = -1;
  entries.forEach((entry, i) => {
    if (entry.page <= page) current = i;
  });
  return current;
}

/** Indent at the start side, in px. */
export function entryIndent(level: number): number {
  return 8 + level * 14;
}

/**
 * The element of the text stage that carries the anchor, compared as an attribute value (never
 * built into a selector from the book's text).
 */
export function anchorElement(stage: ParentNode, anchor: string): HTMLElement | null {
  for (const element of stage.querySelectorAll<HTMLElement>("[data-anchor]")) {
    if (element.getAttribute("data-anchor") === anchor) return element;
  }
  return null;
}
