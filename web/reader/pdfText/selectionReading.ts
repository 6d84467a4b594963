// The words of a selection made in a PDF page's text layer, as the page's reading has them: the
// layer's spans stand in the producer's order (often visual, glyph by glyph), the reading in the
// reader's, so what leaves the page (a copy, a highlight, a word) is taken from the reading.
import { bidiClass } from "./bidiOrder";
import type { PdfPageReading } from "./pageReading";
import { itemTextNode, type PageTextLayer } from "./pageTextLayer";

// The nearest item with a glyph before (step -1) or after (step 1) the given one, in the layer's order.
function neighbour(reading: PdfPageReading, item: number, step: 1 | -1): number {
  for (let j = item + step; j >= 0 && j < reading.places.length; j += step) {
    if (reading.places[j]) return j;
  }
  return -1;
}

// Whether a one-glyph span at the range's boundary stands against the layer's order on its line: a
// right-to-left glyph whose neighbour inside the range is to its right (a page written glyph by glyph
// left to right), or the other way round. The caret at its far edge then lies at its start or end in
// the layer's order, and a drag over the whole glyph leaves it out.
function againstOrder(reading: PdfPageReading, item: number, node: Text, inward: 1 | -1): boolean {
  const place = reading.places[item];
  const other = neighbour(reading, item, inward);
  const near = other >= 0 ? reading.places[other] : undefined;
  if (!place || !near || [...node.data].length !== 1 || near.turn !== place.turn) return false;
  if (Math.abs(near.y - place.y) > Math.min(near.size, place.size) / 2) return false;
  const rightwards = near.x0 > place.x0;
  const glyph = bidiClass(node.data);
  return glyph === "R" ? rightwards === (inward === 1) : glyph === "L" && rightwards !== (inward === 1);
}

// The offsets of the node's text that the range covers, or null when it covers none.
function coveredOffsets(range: Range, node: Text, reading: PdfPageReading, item: number): { start: number; end: number } | null {
  if (!range.intersectsNode(node)) return null;
  let start = range.startContainer === node ? range.startOffset : 0;
  let end = range.endContainer === node ? range.endOffset : node.length;
  if (range.startContainer === node && range.endContainer !== node && start === node.length && againstOrder(reading, item, node, 1)) start = 0;
  if (range.endContainer === node && range.startContainer !== node && end === 0 && againstOrder(reading, item, node, -1)) end = node.length;
  return end > start ? { start, end } : null;
}

/** Where a drag with the mouse began and ended, in client pixels. */
export interface Drag {
  from: { x: number; y: number };
  to: { x: number; y: number };
}

// The browser's caret at the edge between two one-glyph spans stands at the end of one or the start of
// the other, whichever way the line runs; so beside a one-line drag's ends, a one-glyph span the
// drag passed over the middle of is selected too.
function dragCover(layer: PageTextLayer, range: Range, drag: Drag): Set<number> {
  const cover = new Set<number>();
  const seen = new Set<number>();
  const low = Math.min(drag.from.x, drag.to.x);
  const high = Math.max(drag.from.x, drag.to.x);
  const consider = (item: number) => {
    const node = item >= 0 ? itemTextNode(layer, item) : null;
    if (!node || [...node.data].length !== 1 || seen.has(item)) return;
    seen.add(item);
    const box = layer.divs[item].getBoundingClientRect();
    const onLine = (point: { y: number }) => point.y >= box.top && point.y <= box.bottom;
    const middle = box.left + box.width / 2;
    if (onLine(drag.from) && onLine(drag.to) && middle >= low && middle <= high) cover.add(item);
  };
  for (const item of [...itemsAt(layer, range.startContainer, range.startOffset), ...itemsAt(layer, range.endContainer, range.endOffset)]) {
    consider(neighbour(layer.reading, item, -1));
    consider(item);
    consider(neighbour(layer.reading, item, 1));
  }
  return cover;
}

// The items beside a boundary of a range: the one whose span holds it (in its text or on the span
// itself), or those either side of it when it lies between the layer's spans.
function itemsAt(layer: PageTextLayer, container: Node, offset: number): number[] {
  const element = container.nodeType === Node.TEXT_NODE ? container.parentElement : container;
  const own = element ? layer.divs.indexOf(element as HTMLElement) : -1;
  if (own >= 0) return [own];
  return [container.childNodes[offset - 1], container.childNodes[offset]].map((child) => layer.divs.indexOf(child as HTMLElement)).filter((item) => item >= 0);
}

/** Whether two ranges have the same ends (a selection still the one a drag left). */
export function sameRange(a: Range, b: Range): boolean {
  return a.startContainer === b.startContainer && a.startOffset === b.startOffset && a.endContainer === b.endContainer && a.endOffset === b.endOffset;
}

/** The selected words in reading order, blanks collapsed and trimmed; "" when the range covers no glyph of the page. `drag`: the mouse drag that made the range, when one did. */
export function selectedReading(layer: PageTextLayer, range: Range, drag?: Drag): string {
  const { reading } = layer;
  const covered = new Map<number, { start: number; end: number } | null>();
  const dragged = drag ? dragCover(layer, range, drag) : null;
  const selected = (k: number) => {
    const item = reading.item[k];
    if (item < 0) return false;
    if (dragged?.has(item)) return true;
    if (!covered.has(item)) {
      const node = itemTextNode(layer, item);
      covered.set(item, node ? coveredOffsets(range, node, reading, item) : null);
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
