// A drawn PDF page's text as the reader holds it: the page's reading beside the engine's text layer,
// whose elements stand one per text item, so that a position of the reading finds its glyph.
import type { PdfPageReading } from "./pageReading";

export interface PageTextLayer {
  reading: PdfPageReading;
  /** One element per text item, in item order (the engine's text layer makes them so). */
  divs: readonly HTMLElement[];
}

/** The text node of an item's element, or null when it has none. */
export function itemTextNode(layer: PageTextLayer, item: number): Text | null {
  const node = layer.divs[item]?.firstChild;
  return node && node.nodeType === Node.TEXT_NODE ? (node as Text) : null;
}
