// Where the search query stands in a PDF text layer, as ranges over the layer's own text nodes, so
// that the marks cover the matched letters only and the layer's layout is never touched. Engines
// give Arabic-script text as whole lines, as one span per glyph, in presentation forms, and in
// logical or in visual order; the layer is read back in reading order before it is matched.
import { type PageRect, selectionPageRects } from "../layout/pageRects";
import { foldText } from "./foldText";

// Letters written right to left (Hebrew and Arabic blocks with their presentation forms).
const rightToLeft = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]/u;
const presentationForm = /[\ufb50-\ufdff\ufe70-\ufefc]/u;
const whitespace = /\s/u;

/** One character of the layer as matching sees it: folded, presentation forms as their letters. */
export interface LayerCharacter {
  node: Text;
  offset: number;
  /** Code units of the character in its node. */
  length: number;
  /** What the character matches as (one space for any whitespace; a ligature gives two letters). */
  folded: string;
  rtl: boolean;
}

function matchForm(character: string): string {
  if (whitespace.test(character)) return " ";
  const letters = presentationForm.test(character) ? character.normalize("NFKC") : character;
  return foldText(letters).text;
}

/** The needle of a query: folded like the layer, each run of whitespace one space; "" for a blank query. */
export function markNeedle(query: string): string {
  if (!query.trim()) return "";
  return [...query].map(matchForm).join("").replace(/ +/g, " ");
}

/** The layer's characters in document order, each line (an element `br` or a block) a list of its own. */
export function layerLines(layer: Node): LayerCharacter[][] {
  const lines: LayerCharacter[][] = [[]];
  const doc = layer.ownerDocument ?? document;
  const walker = doc.createTreeWalker(layer, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.ELEMENT_NODE) {
      if ((node as Element).tagName.toLowerCase() === "br" && lines.at(-1)!.length > 0) lines.push([]);
      continue;
    }
    const text = node as Text;
    for (let offset = 0; offset < text.data.length; ) {
      const character = String.fromCodePoint(text.data.codePointAt(offset)!);
      lines.at(-1)!.push({ node: text, offset, length: character.length, folded: matchForm(character), rtl: rightToLeft.test(character) });
      offset += character.length;
    }
  }
  return lines.filter((line) => line.length > 0);
}

/**
 * A line in reading order. Each right-to-left run (its letters and the blanks between them) is
 * turned round when the layer gives it in visual order, which `leftToRight` tells from where its
 * first and last letters stand on the page.
 */
export function readingOrder(line: readonly LayerCharacter[], leftToRight: (first: LayerCharacter, last: LayerCharacter) => boolean): LayerCharacter[] {
  const ordered: LayerCharacter[] = [];
  for (let i = 0; i < line.length; ) {
    if (!line[i].rtl) {
      ordered.push(line[i++]);
      continue;
    }
    // The run ends at its last right-to-left letter before anything else but blanks.
    let end = i;
    for (let k = i; k < line.length && (line[k].rtl || line[k].folded === " "); k++) if (line[k].rtl) end = k;
    const run = line.slice(i, end + 1);
    ordered.push(...(run.length > 1 && leftToRight(run[0], run[run.length - 1]) ? run.reverse() : run));
    i = end + 1;
  }
  return ordered;
}

/** The ranges of every match of the needle in the lines (reading order), one range per text node a match touches. */
export function matchRanges(lines: readonly (readonly LayerCharacter[])[], needle: string): Range[] {
  const ranges: Range[] = [];
  if (!needle) return ranges;
  for (const line of lines) {
    // Blanks collapse as in the needle; each folded position knows the character it came from.
    const characters: LayerCharacter[] = [];
    const owners: number[] = [];
    const parts: string[] = [];
    for (const character of line) {
      if (character.folded === " " && (parts.length === 0 || parts.at(-1)!.endsWith(" "))) continue;
      characters.push(character);
      for (let k = 0; k < character.folded.length; k++) owners.push(characters.length - 1);
      parts.push(character.folded);
    }
    const text = parts.join("");
    for (let at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.length)) {
      const byNode = new Map<Text, { start: number; end: number }>();
      for (let k = owners[at]; k <= owners[at + needle.length - 1]; k++) {
        const { node, offset, length } = characters[k];
        const span = byNode.get(node);
        byNode.set(node, span ? { start: Math.min(span.start, offset), end: Math.max(span.end, offset + length) } : { start: offset, end: offset + length });
      }
      for (const [node, span] of byNode) {
        const range = (node.ownerDocument ?? document).createRange();
        range.setStart(node, span.start);
        range.setEnd(node, span.end);
        ranges.push(range);
      }
    }
  }
  return ranges;
}

function characterBox(character: LayerCharacter): DOMRect {
  const range = (character.node.ownerDocument ?? document).createRange();
  range.setStart(character.node, character.offset);
  range.setEnd(character.node, character.offset + character.length);
  return range.getBoundingClientRect();
}

/** The ranges of the query's matches in a rendered text layer. */
export function searchMatchRanges(layer: HTMLElement, query: string): Range[] {
  const needle = markNeedle(query);
  if (!needle) return [];
  const leftToRight = (first: LayerCharacter, last: LayerCharacter) => characterBox(first).left < characterBox(last).left;
  return matchRanges(
    layerLines(layer).map((line) => readingOrder(line, leftToRight)),
    needle,
  );
}

/** The marks of the query's matches as fractions of the page box: the boxes of the matched letters. */
export function searchMarkRects(layer: HTMLElement, box: HTMLElement, query: string): PageRect[] {
  const rects = searchMatchRanges(layer, query).flatMap((range) => Array.from(range.getClientRects()));
  return selectionPageRects(rects, box.getBoundingClientRect());
}
