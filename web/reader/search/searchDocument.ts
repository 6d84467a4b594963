// Finding the pages of a book that hold a word or phrase: a PDF page by page through the engine, in
// the background with partial reports; a converted book in its page texts at once. One result per
// page (its first match), in page order.
import { readPdfPage, type PdfPageReading } from "../pdfText/pageReading";
import { foldedReading, readingNeedle } from "../pdfText/readingMatches";
import { foldNeedle, foldText, indexOfNeedle, sourceSpan, type FoldedText } from "./foldText";

export interface SearchResult {
  page: number;
  /** Up to 45 characters before the first match, the match, and up to 80 after it. */
  snippet: string;
}

export interface SearchReport {
  results: SearchResult[];
  done: boolean;
  /** Whether any page searched so far had text at all (a scanned book has none). */
  sawText: boolean;
}

export const snippetBefore = 45;
export const snippetAfter = 80;
// Pages between two reports of a PDF search.
export const reportEvery = 10;
// Pages whose text is asked of the engine ahead of the one being searched, so that its worker never
// waits for the page thread between two pages.
export const textReadAhead = 6;

/** The snippet of the first match of the needle in a page text, or null when it has none. */
export function firstMatchSnippet(text: string, folded: FoldedText, needle: string): string | null {
  const at = indexOfNeedle(folded, needle);
  if (at < 0) return null;
  const span = sourceSpan(folded, at, at + needle.length);
  return text.slice(Math.max(0, span.start - snippetBefore), span.end + snippetAfter);
}

// The minimal part of the engine's document that the search reads.
export interface SearchablePdf {
  numPages: number;
  getPage(page: number): Promise<{ getTextContent(): Promise<{ items: readonly unknown[] }> }>;
}

// One turn of the event loop, without the clamping of nested timers.
function yieldToEventLoop(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * Searches every page of a PDF, reporting a copy of the results as soon as the first match is found,
 * after every tenth page and once more when done. Returns without reporting once aborted. A page whose text cannot be read ends the
 * search with its error, after a last report of everything found up to that page.
 */
export async function searchPdf(pdf: SearchablePdf, query: string, signal: AbortSignal, report: (progress: SearchReport) => void): Promise<void> {
  const needle = readingNeedle(query);
  const results: SearchResult[] = [];
  let sawText = false;
  const pageCount = pdf.numPages;
  // Texts are asked for a few pages ahead; each is awaited in page order.
  const pending = new Map<number, { proxy: Promise<unknown>; reading: Promise<PdfPageReading> }>();
  const ask = (page: number) => {
    if (page > pageCount || pending.has(page)) return;
    const proxy = pdf.getPage(page);
    const reading = proxy.then((pageProxy) => pageProxy.getTextContent()).then((content) => readPdfPage(content.items));
    // Read-ahead pages that are never awaited (an abort, an error before them) must not be unhandled.
    reading.catch(() => {});
    pending.set(page, { proxy, reading });
  };
  for (let page = 1; page <= pageCount; page++) {
    if (signal.aborted) return;
    if (!pending.has(page)) {
      // The page waited on goes to the engine's worker before any page read ahead of it, so that its
      // text is the worker's first job (a book's first match is often on its first page).
      ask(page);
      // Its error, if any, comes with its text below.
      await pending.get(page)!.proxy.catch(() => {});
      if (signal.aborted) return;
    }
    for (let ahead = page + 1; ahead <= page + textReadAhead; ahead++) ask(ahead);
    let reading: PdfPageReading;
    try {
      reading = await pending.get(page)!.reading;
    } catch (error) {
      if (signal.aborted) return;
      report({ results: results.slice(), done: false, sawText });
      throw error;
    } finally {
      pending.delete(page);
    }
    if (signal.aborted) return;
    if (!sawText && reading.text !== "") sawText = true;
    const snippet = needle ? firstMatchSnippet(reading.text, foldedReading(reading), needle) : null;
    if (snippet !== null) results.push({ page, snippet });
    // The first match is shown the moment it is found; later ones wait for the next tenth page.
    const firstMatch = snippet !== null && results.length === 1;
    if (firstMatch || page % reportEvery === 0) {
      report({ results: results.slice(), done: false, sawText });
      await yieldToEventLoop();
    }
  }
  if (!signal.aborted) report({ results, done: true, sawText });
}

/** The page texts of a converted book, folded once per document. */
export interface SearchablePages {
  texts: readonly string[];
  folded: readonly FoldedText[];
}

export function searchablePages(texts: readonly string[]): SearchablePages {
  return { texts, folded: texts.map(foldText) };
}

/** The results of a converted book; snippets have every run of whitespace made one space. */
export function searchTextPages(pages: SearchablePages, query: string): SearchResult[] {
  const needle = foldNeedle(query);
  const results: SearchResult[] = [];
  if (!needle) return results;
  pages.texts.forEach((text, i) => {
    const snippet = firstMatchSnippet(text, pages.folded[i], needle);
    if (snippet !== null) results.push({ page: i + 1, snippet: snippet.replace(/\s+/g, " ") });
  });
  return results;
}

/** The current result after a step of +1 or −1, wrapping at both ends; 0 without results. */
export function steppedIndex(index: number, delta: number, count: number): number {
  if (count <= 0) return 0;
  return (((index + delta) % count) + count) % count;
}
