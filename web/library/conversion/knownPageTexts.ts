// The plain texts of a converted book's pages, known beside the pages themselves when they came
// from the book's cache, so that search need not read every page again.
import { htmlToText } from "./htmlText";
import type { Slicer } from "./slices";

const known = new WeakMap<readonly string[], readonly string[]>();

/** Remembers the texts of exactly this list of pages. */
export function knowPageTexts(pages: readonly string[], texts: readonly string[]): void {
  if (texts.length === pages.length) known.set(pages, texts);
}

/** The texts known for this list of pages, if any. */
export function knownPageTexts(pages: readonly string[]): readonly string[] | undefined {
  return known.get(pages);
}

/** The text of every page as search reads it, in slices. */
export async function pageTextsInSlices(pages: readonly string[], slicer: Slicer): Promise<string[]> {
  const texts: string[] = [];
  for (const page of pages) {
    texts.push(htmlToText(page));
    await slicer.breathe();
  }
  return texts;
}
