// Where the search query stands on a PDF page, as ranges over the text layer's own text nodes, so
// that the marks cover the matched letters only and the layer's layout is never touched. The
// matches are found in the page's reading and carried back to their glyphs through its map.
import { type PageRect, pageRectsOf } from "../layout/pageRects";
import { itemTextNode, type PageTextLayer } from "../pdfText/pageTextLayer";
import { itemSpans, readingMatches, readingNeedle } from "../pdfText/readingMatches";

/** The ranges of the query's matches, one range per item a match touches. */
export function searchMatchRanges(layer: PageTextLayer, query: string): Range[] {
  const ranges: Range[] = [];
  for (const match of readingMatches(layer.reading, readingNeedle(query))) {
    for (const [item, span] of itemSpans(layer.reading, match.start, match.end)) {
      const node = itemTextNode(layer, item);
      if (!node || span.end > node.length) continue;
      const range = (node.ownerDocument ?? document).createRange();
      range.setStart(node, span.start);
      range.setEnd(node, span.end);
      ranges.push(range);
    }
  }
  return ranges;
}

/** The marks of the query's matches as fractions of the page box: the boxes of the matched letters. */
export function searchMarkRects(layer: PageTextLayer, box: HTMLElement, query: string): PageRect[] {
  const rects = searchMatchRanges(layer, query).flatMap((range) => Array.from(range.getClientRects()));
  return pageRectsOf(rects, box.getBoundingClientRect());
}
