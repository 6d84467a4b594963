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

// Each rectangle of a selection on the page, every field bounded to 0..1; empty rectangles are
// dropped, and a box without size maps nothing.
export function selectionPageRects(rects: readonly ScreenRect[], box: ScreenRect): PageRect[] {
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
