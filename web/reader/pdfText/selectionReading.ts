// The words of a selection made in a PDF page's text layer, as the page's reading has them: the
// layer's spans stand in the producer's order (often visual, glyph by glyph), the reading in the
// reader's, so what leaves the page (a copy, a highlight, a word) is taken from the reading.
import { itemTextNode, type PageTextLayer } from "./pageTextLayer";

// The offsets of the node's text that the range covers, or null when it covers none.
function coveredOffsets(range: Range, node: Text): { start: number; end: number } | null {
  if (!range.intersectsNode(node)) return null;
  const start = range.startContainer === node ? range.startOffset : 0;
  const end = range.endContainer === node ? range.endOffset : node.length;
  return end > start ? { start, end } : null;
}

/** The selected words in reading order, blanks collapsed and trimmed; "" when the range covers no glyph of the page. */
export function selectedReading(layer: PageTextLayer, range: Range): string {
  const { reading } = layer;
  const covered = new Map<number, { start: number; end: number } | null>();
  const selected = (k: number) => {
    const item = reading.item[k];
    if (item < 0) return false;
    if (!covered.has(item)) {
      const node = itemTextNode(layer, item);
      covered.set(item, node ? coveredOffsets(range, node) : null);
    }
    const span = covered.get(item);
    return !!span && reading.from[k] < span.end && reading.to[k] > span.start;
  };
  const parts: string[] = [];
  let inside = false;
  let pendingSpace = false;
  for (let k = 0; k < reading.text.length; k++) {
    if (selected(k)) {
      if (pendingSpace) parts.push(" ");
      pendingSpace = false;
      inside = true;
      parts.push(reading.text[k]);
    } else if (inside && (reading.item[k] < 0 || reading.text[k] === " ")) {
      // A space between two selected letters stays; one after the last is dropped.
      pendingSpace = true;
    }
  }
  return parts.join("").replace(/ {2,}/g, " ").trim();
}
