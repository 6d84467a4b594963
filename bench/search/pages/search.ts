// Benchmark page: one search over an opened PDF, either with the reader's `searchPdf` or with
// pdf.js's own PDFFindController (no viewer, no delay), timing the first reported match and the
// complete result, and watching the page's main thread while it runs.
import * as pdfjsLib from "pdfjs-dist";
import { openPdf } from "../../../web/library/pdf/engine";
import { searchPdf } from "../../../web/reader/search/searchDocument";

(globalThis as { pdfjsLib?: unknown }).pdfjsLib = pdfjsLib;
const { EventBus, PDFFindController, PDFLinkService } = await import("pdfjs-dist/web/pdf_viewer.mjs");

export interface SearchTiming {
  firstMs: number;
  completeMs: number;
  pages: number;
  // Longest stretch the main thread could not answer a zero-delay message, and the long tasks seen.
  longestGapMs: number;
  longTasks: number;
}

// A zero-delay message loop beside the search: the longest wait between two of its turns is the
// longest task that ran meanwhile.
function watchMainThread() {
  let last = performance.now();
  let longest = 0;
  let running = true;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (running) channel.port2.postMessage(null);
  };
  channel.port2.postMessage(null);
  let longTasks = 0;
  const observer = new PerformanceObserver((list) => {
    longTasks += list.getEntries().length;
  });
  observer.observe({ type: "longtask", buffered: false });
  return () => {
    running = false;
    observer.disconnect();
    channel.port1.close();
    return { longestGapMs: longest, longTasks };
  };
}

// A run that ends at the first reported match measures only that, cheaply enough for many runs.
async function ours(pdf: Awaited<ReturnType<typeof openPdf>>, query: string, untilFirst: boolean): Promise<SearchTiming> {
  const stop = watchMainThread();
  const started = performance.now();
  let firstMs = -1;
  let pages = 0;
  const controller = new AbortController();
  await searchPdf(pdf, query, controller.signal, (report) => {
    if (firstMs < 0 && report.results.length > 0) {
      firstMs = performance.now() - started;
      if (untilFirst) controller.abort();
    }
    pages = report.results.length;
  });
  const completeMs = performance.now() - started;
  return { firstMs, completeMs, pages, ...stop() };
}

async function theirs(pdf: Awaited<ReturnType<typeof openPdf>>, query: string, untilFirst: boolean): Promise<SearchTiming> {
  const eventBus = new EventBus();
  const linkService = new PDFLinkService({ eventBus });
  linkService.setDocument(pdf);
  // The link service asks a viewer for the current page; the search starts at page 1.
  linkService.setViewer({ currentPageNumber: 1 } as never);
  const findController = new PDFFindController({ linkService, eventBus, delay: 0 });
  findController.setDocument(pdf);
  const stop = watchMainThread();
  const started = performance.now();
  let firstMs = -1;
  let found = () => {};
  const firstFound = new Promise<void>((resolve) => (found = resolve));
  eventBus.on("updatefindmatchescount", ({ matchesCount }: { matchesCount: { total: number } }) => {
    if (firstMs >= 0 || matchesCount.total === 0) return;
    firstMs = performance.now() - started;
    found();
  });
  eventBus.dispatch("find", { source: null, type: "", query, caseSensitive: false, entireWord: false, highlightAll: true, findPrevious: false, matchDiacritics: false });
  // The page is closed after such a run, which ends the controller's reading; a query it never
  // finds ends it once every page has been read.
  const allRead = async () => {
    while (findController._extractTextPromises.length < pdf.numPages) await new Promise((resolve) => setTimeout(resolve, 10));
    await Promise.all(findController._extractTextPromises);
  };
  if (untilFirst) {
    await Promise.race([firstFound, allRead()]);
    return { firstMs, completeMs: -1, pages: 0, ...stop() };
  }
  // Its text is read page after page; every page is matched once its text is in.
  await new Promise((resolve) => setTimeout(resolve, 0));
  await Promise.all(findController._extractTextPromises);
  await new Promise((resolve) => setTimeout(resolve, 0));
  const completeMs = performance.now() - started;
  const pages = findController.pageMatches.filter((matches: unknown[] | undefined) => matches && matches.length > 0).length;
  return { firstMs, completeMs, pages, ...stop() };
}

const bench = {
  async run(bytes: Uint8Array, which: "ours" | "theirs", query: string, untilFirst: boolean): Promise<SearchTiming> {
    const pdf = await openPdf(bytes);
    // Both start with the document open and its first page read.
    await pdf.getPage(1);
    return which === "ours" ? ours(pdf, query, untilFirst) : theirs(pdf, query, untilFirst);
  },
};

declare global {
  interface Window {
    searchBench?: typeof bench;
  }
}
window.searchBench = bench;
document.body.dataset.ready = "true";
