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

// The first slot index i in [1, pageCount] with tops[i − offset] past `limit` (≥ it, or > it when
// `strict`), pageCount + 1 when none is; tops must not decrease. No test is passed in: the window is
// found at every scroll event, and each test would be a new closure.
function firstSlotPast(tops: SlotTops, offset: number, limit: number, strict: boolean): number {
  let lo = 1;
  let hi = tops.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    const top = tops[mid - offset];
    if (strict ? top > limit : top >= limit) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// Pages i with T[i] ≥ s − H and T[i − 1] ≤ s + 2H.
export function renderWindow(tops: SlotTops, scrollTop: number, viewportHeight: number): PageRange {
  // T[i] ≥ s − H for the first time at i = first.
  const first = firstSlotPast(tops, 0, scrollTop - viewportHeight, false);
  // T[i − 1] > s + 2H for the first time at i = last + 1.
  const last = firstSlotPast(tops, 1, scrollTop + 2 * viewportHeight, true) - 1;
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

/** A page of a continuous PDF in the slot its elements stand in. */
export interface PlacedSlot {
  page: number;
  /** The slot's key, kept while the page stays and lent on to a page entering. */
  key: number;
  /** Outside the window: the page waits in its slot without drawing, for a page entering to take it. */
  held: boolean;
}

/**
 * The slots of the window's pages. A page still in the window keeps its slot; a page entering takes
 * the slot of one that left before it began to draw, and only else a new one, so that a scroll makes
 * no new elements (each one React adds and removes leaves its wrapper and a table of its properties
 * in the JS heap until the next full collection). The window gains and loses a page in turns as it
 * moves, so one such slot no page took waits, held, for the next page to enter. `untouched` tells a
 * page that never began to draw; a page that did keeps its elements to itself.
 */
export function placeSlots(previous: readonly PlacedSlot[], range: PageRange, untouched: (page: number) => boolean): PlacedSlot[] {
  let fresh = 0;
  const free: PlacedSlot[] = [];
  for (const slot of previous) {
    fresh = Math.max(fresh, slot.key + 1);
    if ((slot.page < range.first || slot.page > range.last) && untouched(slot.page)) free.push(slot);
  }
  // A slot that stays as it was is the same object.
  const placed: PlacedSlot[] = [];
  let lent = 0;
  for (let page = range.first; page <= range.last; page++) {
    const kept = slotOf(previous, page);
    if (kept && !kept.held) placed.push(kept);
    else placed.push({ page, key: kept ? kept.key : lent < free.length ? free[lent++].key : fresh++, held: false });
  }
  if (lent < free.length) {
    const waiting = free[free.length - 1];
    placed.push(waiting.held ? waiting : { ...waiting, held: true });
    placed.sort((a, b) => a.page - b.page);
  }
  return placed;
}

function slotOf(slots: readonly PlacedSlot[], page: number): PlacedSlot | undefined {
  for (const slot of slots) if (slot.page === page) return slot;
  return undefined;
}
