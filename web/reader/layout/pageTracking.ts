// Between scroll positions and reading positions: the page and offset a scroll position shows,
// and the scroll position that shows a stored page and offset again.
import type { ReaderPosition } from "./readerPosition";
import type { SlotTops } from "./slotTops";

// A slot counts as reached when its top is within this many px below the viewport's top.
export const slotReachSlack = 5;
// Within this many px of the end the scroll counts as at the end.
export const scrollEndSlack = 2;

// The last slot (0-based) whose top is at most s + 5, by binary search over T[0..N − 1].
export function slotIndexAt(tops: SlotTops, scrollTop: number): number {
  let lo = 0;
  let hi = tops.length - 2;
  while (lo < hi) {
    const mid = Math.ceil((lo + hi) / 2);
    if (tops[mid] <= scrollTop + slotReachSlack) lo = mid;
    else hi = mid - 1;
  }
  return Math.max(0, lo);
}

export interface ScrollReading {
  mode: string;
  tops: SlotTops;
  scrollTop: number;
  clientHeight: number;
  scrollHeight: number;
  pageWidth: number;
}

export interface ScrollProgress {
  // Absent in single and double mode: there the page does not follow the scroll.
  page?: number;
  offset: number;
}

function inPageWidths(px: number, pageWidth: number): number {
  return pageWidth > 0 ? Math.max(0, px / pageWidth) : 0;
}

// The progress patch a scroll event stores. The end of the scroll always counts as the last page,
// even when the last slot's top is still below the viewport's top.
export function progressFromScroll(reading: ScrollReading): ScrollProgress {
  const { tops, scrollTop: s, pageWidth } = reading;
  if (reading.mode !== "continuous") return { offset: inPageWidths(s, pageWidth) };
  const pageCount = Math.max(1, tops.length - 1);
  let index = slotIndexAt(tops, s);
  if (s > 0 && s + reading.clientHeight >= reading.scrollHeight - scrollEndSlack) index = pageCount - 1;
  return { page: index + 1, offset: inPageWidths(s - (tops[index] ?? 0), pageWidth) };
}

// The scroll position that shows a stored position: its slot top plus the offset in continuous
// mode, the offset alone in single and double mode. A missing slot top counts as 0.
export function restoreScrollTop(mode: string, tops: SlotTops, position: ReaderPosition, pageWidth: number): number {
  const into = position.offset * pageWidth;
  return mode === "continuous" ? (tops[position.page - 1] ?? 0) + into : into;
}

// Where the scroll position goes when slot tops move while the reader reads (a page above reported
// its size): the page at the top keeps its place on screen instead of jumping by the change.
export function anchoredScrollTop(previous: SlotTops, tops: SlotTops, scrollTop: number): number {
  if (previous.length !== tops.length || previous.length < 2) return scrollTop;
  const index = slotIndexAt(previous, scrollTop);
  return Math.max(0, scrollTop + (tops[index] - previous[index]));
}
