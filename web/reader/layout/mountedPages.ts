// Which pages the reader mounts. A continuous PDF mounts only its rendering window, one screen
// above the last scroll position and two below; everything else is a page or two, or all pages
// of a converted document.
import { clampPage } from "../../core/progress";
import type { SlotTops } from "./slotTops";

export interface PageRange {
  // Both included; first > last means no page.
  first: number;
  last: number;
}

// First index in [lo, hi) whose value passes; hi when none does. `passes` must be monotone.
function firstPassing(lo: number, hi: number, passes: (i: number) => boolean): number {
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (passes(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// Pages i with T[i] ≥ s − H and T[i − 1] ≤ s + 2H.
export function renderWindow(tops: SlotTops, scrollTop: number, viewportHeight: number): PageRange {
  const pageCount = tops.length - 1;
  const above = scrollTop - viewportHeight;
  const below = scrollTop + 2 * viewportHeight;
  // T[i] ≥ above for the first time at i = first.
  const first = firstPassing(1, pageCount + 1, (i) => tops[i] >= above);
  // T[i − 1] > below for the first time at i = last + 1.
  const last = firstPassing(1, pageCount + 1, (i) => tops[i - 1] > below) - 1;
  return { first, last };
}

export interface MountInput {
  mode: string;
  // A PDF is windowed in continuous mode; a converted document mounts every page.
  isPdf: boolean;
  pageCount: number;
  page: number;
  tops: SlotTops;
  scrollTop: number;
  viewportHeight: number;
}

export function mountedPageRange(input: MountInput): PageRange {
  const { mode, pageCount } = input;
  if (pageCount < 1) return { first: 1, last: 0 };
  if (mode === "single" || mode === "double") {
    const page = clampPage(input.page, pageCount);
    return { first: page, last: mode === "double" ? Math.min(page + 1, pageCount) : page };
  }
  if (!input.isPdf) return { first: 1, last: pageCount };
  return renderWindow(input.tops, input.scrollTop, input.viewportHeight);
}

export function pagesInRange(range: PageRange): number[] {
  const pages: number[] = [];
  for (let page = range.first; page <= range.last; page++) pages.push(page);
  return pages;
}
