// The one reading of a PDF page's text, built from the engine's text items by their places: lines by
// baseline, pieces put in reading order by direction, presentation forms read as their letters,
// spaces only where the page has a gap, with a map from every position back to its item and glyph.
import { bidiClass, isRightToLeftLine, logicalOrder } from "./bidiOrder";
import { isMirrored, itemPlace, itemText, type ItemPlace, type PdfTextItem } from "./itemPlace";
import { pieceLetters, type Chunk } from "./pieceLetters";

export type { PdfTextItem } from "./itemPlace";

export interface PdfPageReading {
  /** The page's words in reading order; lines joined by one space. Empty for a page without readable text. */
  readonly text: string;
  /** For each position of `text`, the index of its item among the text items (those with a `str`); -1 for a space read from a gap or a line's end. */
  readonly item: Int32Array;
  /** For each position of `text`, where its glyph starts and ends in that item's text as drawn (`itemText`). */
  readonly from: Int32Array;
  readonly to: Int32Array;
  /** The page has glyphs but too few of them map to letters to be read. */
  readonly unreadable: boolean;
  /** Each text item's place in its line, by its index; none for an empty or blank item. */
  readonly places: readonly (ItemPlace | undefined)[];
}

interface Piece {
  item: number;
  text: string;
  x0: number;
  x1: number;
  y: number;
  size: number;
  turn: number;
  /** Drawn right to left in logical order (a mirrored matrix): its letters read as they stand. */
  logical: boolean;
}

const whitespace = /^\s+$/u;
const rightLetter = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]/u;
const hyphens = new Set(["-", "\u2010", "\u00ad"]);
const casedLower = /\p{Ll}/u;
const letter = /\p{L}/u;
// Letters only Uyghur writes; a page with them reads the heh forms some producers map its ae to as ae.
const uyghurLetter = /[\u06ad\u06be\u06c6-\u06c8\u06cb\u06d0\u06d5\ufba8-\ufbad\ufbd3-\ufbe9]/u;

// A glyph the producer gave no letter for: private use, the replacement character, a control.
function isUnmapped(code: number): boolean {
  return code < 0x09 || (code >= 0x0e && code < 0x20) || (code >= 0xe000 && code <= 0xf8ff) || code === 0xfffd;
}

/** A gap wider than this share of the font size is a space between words. */
export const spaceGap = 0.15;

function isTextItem(item: unknown): item is PdfTextItem {
  return typeof (item as { str?: unknown }).str === "string";
}

function pieceOf(item: PdfTextItem, index: number): Piece {
  return { item: index, text: itemText(item), logical: isMirrored(item), ...itemPlace(item) };
}

// Lines in the producer's order: a piece starts a new line when its baseline moves by more than
// half the font size (so two columns written one after the other stay apart) or turns.
function linesOf(pieces: readonly Piece[]): Piece[][] {
  const lines: Piece[][] = [];
  for (const piece of pieces) {
    const line = lines.at(-1);
    if (line && line[0].turn === piece.turn && Math.abs(line[0].y - piece.y) <= Math.min(line[0].size, piece.size) / 2) line.push(piece);
    else lines.push([piece]);
  }
  return lines;
}

function gapBetween(a: Piece, b: Piece): number {
  return Math.max(b.x0 - a.x1, a.x0 - b.x1);
}

const space = (): Chunk => ({ text: " ", item: -1, from: 0, to: 0, identity: false });
const lastChar = (chunks: readonly Chunk[]) => chunks.at(-1)?.text.at(-1);

// Appends a chunk, collapsing blanks: none at a line's start and never two in a row.
function append(chunks: Chunk[], chunk: Chunk): void {
  if (chunk.text.startsWith(" ") && (chunks.length === 0 || lastChar(chunks) === " ")) {
    if (!chunk.identity || chunk.text.length === 1) return;
    chunk = { ...chunk, text: chunk.text.slice(1), from: chunk.from + 1 };
  }
  chunks.push(chunk);
}

// Takes the last code unit off the chunks (a trailing blank, a hyphen at a line's end).
function dropLast(chunks: Chunk[]): void {
  const last = chunks.at(-1)!;
  if (last.text.length === 1 || !last.identity) chunks.pop();
  else chunks[chunks.length - 1] = { ...last, text: last.text.slice(0, -1), to: last.to - 1 };
}

// One line's text in reading order, with a space wherever two pieces stand a space apart.
function readLine(line: Piece[], pageHasRight: boolean, pageRightToLeft: boolean, uyghur: boolean): Chunk[] {
  let ordered = line;
  const classes = pageHasRight ? line.map((piece) => bidiClass(piece.text)) : null;
  if (classes?.includes("R")) {
    const rightToLeft = isRightToLeftLine(classes, pageRightToLeft);
    // Blank items stand where the engine guessed, often inside a word: the gaps tell the spaces.
    const visual = line.filter((piece) => !whitespace.test(piece.text)).sort((p, q) => p.x0 - q.x0);
    const visualClasses = visual.map((piece) => bidiClass(piece.text));
    ordered = logicalOrder(visualClasses, rightToLeft).map((i) => visual[i]);
  }
  const chunks: Chunk[] = [];
  let previous: Piece | null = null;
  for (const piece of ordered) {
    if (previous && chunks.length > 0 && lastChar(chunks) !== " " && !piece.text.startsWith(" ") && gapBetween(previous, piece) > spaceGap * Math.min(previous.size, piece.size)) {
      chunks.push(space());
    }
    const rightToLeft = pageHasRight && !piece.logical && rightLetter.test(piece.text);
    for (const chunk of pieceLetters(piece.text, piece.item, rightToLeft, uyghur)) append(chunks, chunk);
    previous = piece;
  }
  while (lastChar(chunks) === " ") dropLast(chunks);
  return chunks;
}

const emptyReading: PdfPageReading = { text: "", item: new Int32Array(0), from: new Int32Array(0), to: new Int32Array(0), unreadable: false, places: [] };

/** The reading of a page from its text items (the engine's `getTextContent().items`, marked-content entries among them). */
export function readPdfPage(items: readonly unknown[]): PdfPageReading {
  const textItems = items.filter(isTextItem);
  const pieces: Piece[] = [];
  let glyphs = 0;
  let garbage = 0;
  let right = 0;
  let left = 0;
  let uyghur = false;
  textItems.forEach((item, index) => {
    const str = item.str;
    if (str === "") return;
    pieces.push(pieceOf(item, index));
    for (let k = 0; k < str.length; k++) {
      const code = str.charCodeAt(k);
      if (code === 0x20) continue;
      glyphs++;
      if (isUnmapped(code)) garbage++;
    }
    // Which way the page reads, by its items' letters.
    const c = bidiClass(str);
    if (c === "R") {
      right += str.length;
      if (!uyghur && uyghurLetter.test(str)) uyghur = true;
    } else if (c === "L") left += str.length;
  });
  if (glyphs === 0 || pieces.every((piece) => whitespace.test(piece.text))) return emptyReading;
  // Mostly glyphs without letters: matching them would find garbage.
  if (garbage * 2 > glyphs) return { ...emptyReading, unreadable: true };

  const chunks: Chunk[] = [];
  for (const line of linesOf(pieces)) {
    const read = readLine(line, right > 0, right > left, uyghur);
    if (read.length === 0) continue;
    const tail = lastChar(chunks);
    const beforeTail = chunks.length > 0 ? secondLastChar(chunks) : undefined;
    const head = read[0].text[0];
    if (tail !== undefined && hyphens.has(tail) && letter.test(beforeTail ?? "") && (casedLower.test(head) || (letter.test(head) && head.toLowerCase() === head.toUpperCase()))) {
      // A word hyphenated across the line's end reads whole.
      dropLast(chunks);
    } else if (tail !== undefined) {
      chunks.push(space());
    }
    for (const chunk of read) chunks.push(chunk);
  }
  const places: (ItemPlace | undefined)[] = [];
  for (const piece of pieces) if (!whitespace.test(piece.text)) places[piece.item] = piece;
  return assemble(chunks, places);
}

function secondLastChar(chunks: readonly Chunk[]): string | undefined {
  const last = chunks.at(-1)!;
  return last.text.length > 1 ? last.text.at(-2) : chunks.at(-2)?.text.at(-1);
}

function assemble(chunks: readonly Chunk[], places: readonly (ItemPlace | undefined)[]): PdfPageReading {
  let length = 0;
  for (const chunk of chunks) length += chunk.text.length;
  const item = new Int32Array(length);
  const from = new Int32Array(length);
  const to = new Int32Array(length);
  let at = 0;
  for (const chunk of chunks) {
    for (let k = 0; k < chunk.text.length; k++, at++) {
      item[at] = chunk.item;
      from[at] = chunk.identity ? chunk.from + k : chunk.from;
      to[at] = chunk.identity ? chunk.from + k + 1 : chunk.to;
    }
  }
  return { text: chunks.map((chunk) => chunk.text).join(""), item, from, to, unreadable: false, places };
}
