// Finding a text in a rendered page as document ranges, ignoring whitespace and letter case: a match
// may run across elements and across the whitespace between them. Positions in the folded text go
// back to the page's own characters through the fold map, so a page whose lower-case text is longer
// (a dotted capital I) is matched like any other.
import { foldText, sourceSpan } from "../search/foldText";

const whitespace = /\s/;

function withoutWhitespace(text: string): string {
  return text.replace(/\s+/g, "");
}

// The page's characters without whitespace, each with the text node and offset it came from.
interface PageCharacters {
  text: string;
  nodes: Text[];
  // Offset of each character of `text` in its node (code units).
  offsets: number[];
}

function pageCharacters(root: Node): PageCharacters {
  const parts: string[] = [];
  const nodes: Text[] = [];
  const offsets: number[] = [];
  const walker = (root.ownerDocument ?? document).createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    const data = node.data;
    for (let i = 0; i < data.length; i++) {
      const character = data[i];
      if (whitespace.test(character)) continue;
      parts.push(character);
      nodes.push(node);
      offsets.push(i);
    }
  }
  return { text: parts.join(""), nodes, offsets };
}

/** The ranges under root that match text (first match only unless `all`); none for a blank text. */
export function findTextRanges(root: Node, text: string, all: boolean): Range[] {
  const needle = foldText(withoutWhitespace(text)).text;
  if (!needle) return [];
  const characters = pageCharacters(root);
  const folded = foldText(characters.text);
  const ranges: Range[] = [];
  const doc = root.ownerDocument ?? document;
  for (let at = folded.text.indexOf(needle); at >= 0; at = folded.text.indexOf(needle, at + needle.length)) {
    const span = sourceSpan(folded, at, at + needle.length);
    const last = span.end - 1;
    const range = doc.createRange();
    range.setStart(characters.nodes[span.start], characters.offsets[span.start]);
    range.setEnd(characters.nodes[last], characters.offsets[last] + 1);
    ranges.push(range);
    if (!all) break;
  }
  return ranges;
}
