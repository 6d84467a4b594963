// The plain text of every page of a converted book, read once per opened book in slices short
// enough to keep the page responsive, then folded for matching.
import { htmlToText } from "../../library/conversion/htmlText";
import { knownPageTexts } from "../../library/conversion/knownPageTexts";
import { searchablePages, type SearchablePages } from "./searchDocument";

// Longest stretch of work between two turns of the event loop.
const sliceMs = 8;

function nextTurn(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

export async function readPageTexts(pages: readonly string[]): Promise<SearchablePages> {
  // Pages read back from the book's cache come with their texts.
  const known = knownPageTexts(pages);
  if (known) return searchablePages(known);
  const texts: string[] = [];
  let sliceStart = performance.now();
  for (const html of pages) {
    texts.push(htmlToText(html));
    if (performance.now() - sliceStart > sliceMs) {
      await nextTurn();
      sliceStart = performance.now();
    }
  }
  return searchablePages(texts);
}

/** One reading per page list, shared by every search of the book. */
export function pageTextsOnce(pages: readonly string[]): () => Promise<SearchablePages> {
  let reading: Promise<SearchablePages> | null = null;
  return () => (reading ??= readPageTexts(pages));
}
