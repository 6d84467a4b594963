// Where a text item's glyphs stand and in which order its string holds them, from its text matrix:
// OCR layers draw right-to-left words under a mirrored matrix (glyphs advancing leftwards, letters in
// logical order), and a page turned sideways draws its lines under a rotated one.
import { logicalOrder, bidiClass } from "./bidiOrder";

/** What the reading needs of one of the engine's text items. */
export interface PdfTextItem {
  str: string;
  transform: readonly number[];
  width: number;
  height: number;
  dir?: string;
  hasEOL?: boolean;
}

/** An item's place in its line's own frame: along the baseline (left to right as the glyphs stand upright) and across it. */
export interface ItemPlace {
  x0: number;
  x1: number;
  y: number;
  size: number;
  /** The baseline's angle on the page, in quarter turns rounded, so that lines of another direction stay apart. */
  turn: number;
}

// An item without a place (none of the engine's) stands at the origin.
const origin = [1, 0, 0, 1, 0, 0] as const;

function matrixOf(item: PdfTextItem): readonly number[] {
  return Array.isArray(item.transform) && item.transform.length >= 6 ? item.transform : origin;
}

/** Whether the item's matrix mirrors its glyphs: they advance against the direction in which they stand upright. */
export function isMirrored(item: PdfTextItem): boolean {
  const [a, b, c, d] = matrixOf(item);
  return a * d - b * c < 0;
}

export function itemPlace(item: PdfTextItem): ItemPlace {
  const [a, b, c, d, e, f] = matrixOf(item);
  const up = Math.hypot(c, d);
  const size = up || Math.hypot(a, b) || item.height || 1;
  // The upright glyph's rightward direction is its up direction turned a quarter clockwise.
  const [rx, ry] = up > 0 ? [d / up, -c / up] : [1, 0];
  const along = e * rx + f * ry;
  const across = f * rx - e * ry;
  const width = Number.isFinite(item.width) ? Math.abs(item.width) : 0;
  const x0 = isMirrored(item) ? along - width : along;
  return { x0, x1: x0 + width, y: across, size, turn: Math.round(Math.atan2(ry, rx) / (Math.PI / 2)) & 3 };
}

/**
 * The item's string in the order its content stream draws the glyphs. The engine turns a string
 * it takes for right-to-left round as if it were drawn left to right; under a mirrored matrix it
 * was drawn right to left already, in logical order, so that turn is undone.
 */
export function itemText(item: PdfTextItem): string {
  const str = item.str;
  if (item.dir !== "rtl" || str.length < 2 || !isMirrored(item)) return str;
  const chars = Array.from(str);
  return logicalOrder(chars.map(bidiClass), true)
    .map((i) => chars[i])
    .join("");
}
