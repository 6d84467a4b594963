// Finding a text in a rendered page as document ranges, ignoring whitespace and letter case: a match
// may run across elements and across the whitespace between them. Positions in the folded text go
// back to the page's own characters through the fold map, so a page whose lower-case text is longer
// (a dotted capital I) is matched like any other.
import { partingElements } from "../../library/conversion/htmlText";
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
  // Whether white space or the edge of a block, cell or line stands before each character.
  parted: boolean[];
}

// The nearest block, cell or line element around a node, under the root.
function partingAncestor(node: Node, root: Node): Node {
  for (let at = node.parentNode; at && at !== root; at = at.parentNode) {
    if (at.nodeType === Node.ELEMENT_NODE && partingElements.has((at as Element).localName.toLowerCase())) return at;
  }
  return root;
}

function pageCharacters(root: Node): PageCharacters {
  const parts: string[] = [];
  const nodes: Text[] = [];
  const offsets: number[] = [];
  const parted: boolean[] = [];
  const walker = (root.ownerDocument ?? document).createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
  let gap = false;
  let block: Node | null = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.ELEMENT_NODE) {
      if ((node as Element).localName.toLowerCase() === "br") gap = true;
      continue;
    }
    const text = node as Text;
    const data = text.data;
    const around = partingAncestor(text, root);
    if (block !== null && around !== block) gap = true;
    for (let i = 0; i < data.length; i++) {
      const character = data[i];
      if (whitespace.test(character)) {
        gap = true;
        continue;
      }
      block = around;
      parts.push(character);
      nodes.push(text);
      offsets.push(i);
      parted.push(gap);
      gap = false;
    }
  }
  return { text: parts.join(""), nodes, offsets, parted };
}

// Where, in the folded needle, the query's words meet: the only places a match may run across a gap.
function wordJoints(text: string): Set<number> {
  const joints = new Set<number>();
  let length = 0;
  for (const word of text.split(/\s+/).filter((w) => w !== "")) {
    if (length > 0) joints.add(length);
    length += foldText(word).text.length;
  }
  return joints;
}

/**
 * The ranges under root that match text (first match only unless `all`); none for a blank text.
 * With `keepBoundaries`, as a search reads the page, a match runs across white space or the edge
 * of a block only where the text has white space too: "endstart" is no word of "end</p><p>start".
 */
export function findTextRanges(root: Node, text: string, all: boolean, keepBoundaries = false): Range[] {
  const needle = foldText(withoutWhitespace(text)).text;
  if (!needle) return [];
  const characters = pageCharacters(root);
  const folded = foldText(characters.text);
  const joints = keepBoundaries ? wordJoints(text) : undefined;
  const sourceOf = (position: number) => (folded.from ? folded.from[position] : position);
  const crossesGap = (at: number) => {
    for (let k = 1; k < needle.length; k++) {
      const source = sourceOf(at + k);
      if (source !== sourceOf(at + k - 1) && characters.parted[source] && !joints!.has(k)) return true;
    }
    return false;
  };
  const ranges: Range[] = [];
  const doc = root.ownerDocument ?? document;
  let at = folded.text.indexOf(needle);
  while (at >= 0) {
    if (joints && crossesGap(at)) {
      at = folded.text.indexOf(needle, at + 1);
      continue;
    }
    const span = sourceSpan(folded, at, at + needle.length);
    const last = span.end - 1;
    const range = doc.createRange();
    range.setStart(characters.nodes[span.start], characters.offsets[span.start]);
    range.setEnd(characters.nodes[last], characters.offsets[last] + 1);
    ranges.push(range);
    if (!all) break;
    at = folded.text.indexOf(needle, at + needle.length);
  }
  return ranges;
}
