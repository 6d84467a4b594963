// The shapes the reader's layout maths shares: the reading modes and fits, and a position as a
// page with an offset into it in page widths.
export type ReadingMode = "continuous" | "single" | "double";
export type PageFit = "width" | "page" | "custom";

export interface ReaderPosition {
  readonly page: number;
  // Scroll position inside the page in units of the page's rendered width, so it survives a resize.
  readonly offset: number;
}
