// The shapes the reader's layout maths shares: the reading modes and fits, and a position as a
// page with an offset into it in page widths.
export type ReadingMode = "continuous" | "single" | "double";
export type PageFit = "width" | "page" | "custom";

export interface ReaderPosition {
  readonly page: number;
  // Scroll position inside the page in units of the page's rendered width, so it survives a resize.
  readonly offset: number;
}

// Rounds to the nearest page (halves upward) and holds it in 1..pageCount; a non-number is page 1.
// Same rule as the store's shared helper.
export function clampPage(page: number, pageCount: number): number {
  if (!Number.isFinite(page)) return 1;
  const last = Number.isFinite(pageCount) ? Math.max(1, Math.floor(pageCount)) : 1;
  return Math.min(last, Math.max(1, Math.round(page)));
}
