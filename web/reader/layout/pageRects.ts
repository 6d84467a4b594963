// Screen rectangles and pointer positions as fractions of a page box, for highlights of a
// selection and for the area of a snapshot.
export interface PageRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface ScreenRect {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

// Half a percent of the page in each direction; smaller drags capture nothing.
export const captureMinSize = 0.005;

function unit(value: number): number {
  return Math.min(1, Math.max(0, value));
}

// Each rectangle on the page as fractions of the box, every field bounded to 0..1; empty rectangles
// are dropped, and a box without size maps nothing.
export function pageRectsOf(rects: readonly ScreenRect[], box: ScreenRect): PageRect[] {
  if (!(box.width > 0 && box.height > 0)) return [];
  return rects
    .filter((rect) => rect.width > 0 && rect.height > 0)
    .map((rect) => ({
      x: unit((rect.left - box.left) / box.width),
      y: unit((rect.top - box.top) / box.height),
      width: unit(rect.width / box.width),
      height: unit(rect.height / box.height),
    }));
}

interface Extent {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

const sameLine = (a: Extent, b: Extent) =>
  Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) >= Math.min(a.bottom - a.top, b.bottom - b.top) / 2;

// Up to half a line's height apart: a word space, never the gap between two columns.
const nextToEachOther = (a: Extent, b: Extent) =>
  Math.max(a.left, b.left) - Math.min(a.right, b.right) <= Math.max(a.bottom - a.top, b.bottom - b.top) / 2;

/**
 * A selection's rectangles joined into one a stretch of line. A selection gives a box for each
 * glyph of a page written a glyph an item, and a second one for each item it takes whole, so a
 * line would be stored as dozens of overlapping boxes drawn with seams where they overlap.
 */
export function joinLineRects(rects: readonly ScreenRect[]): ScreenRect[] {
  const joined: Extent[] = [];
  const sorted = rects
    .filter((rect) => rect.width > 0 && rect.height > 0)
    .map((rect) => ({ left: rect.left, top: rect.top, right: rect.left + rect.width, bottom: rect.top + rect.height }))
    .sort((a, b) => a.left - b.left);
  for (const rect of sorted) {
    const into = joined.find((kept) => sameLine(kept, rect) && nextToEachOther(kept, rect));
    if (!into) {
      joined.push({ ...rect });
      continue;
    }
    into.left = Math.min(into.left, rect.left);
    into.top = Math.min(into.top, rect.top);
    into.right = Math.max(into.right, rect.right);
    into.bottom = Math.max(into.bottom, rect.bottom);
  }
  return joined
    .sort((a, b) => a.top - b.top || a.left - b.left)
    .map((rect) => ({ left: rect.left, top: rect.top, width: rect.right - rect.left, height: rect.bottom - rect.top }));
}

/** A selection's rectangles on the page: one a stretch of line, as fractions of the box. */
export function selectionPageRects(rects: readonly ScreenRect[], box: ScreenRect): PageRect[] {
  return pageRectsOf(joinLineRects(rects), box);
}

export function pagePoint(clientX: number, clientY: number, box: ScreenRect): { x: number; y: number } {
  if (!(box.width > 0 && box.height > 0)) return { x: 0, y: 0 };
  return { x: unit((clientX - box.left) / box.width), y: unit((clientY - box.top) / box.height) };
}

// The rectangle dragged from start to point, whichever way the drag went.
export function dragRect(start: { x: number; y: number }, point: { x: number; y: number }): PageRect {
  return {
    x: Math.min(start.x, point.x),
    y: Math.min(start.y, point.y),
    width: Math.abs(point.x - start.x),
    height: Math.abs(point.y - start.y),
  };
}

export function isCaptureLargeEnough(rect: PageRect): boolean {
  return rect.width > captureMinSize && rect.height > captureMinSize;
}
