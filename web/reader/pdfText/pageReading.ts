// The one reading of a PDF page's text, built from the engine's text items by their places: lines by
// baseline, pieces put in reading order by direction, presentation forms read as their letters,
// spaces only where the page has a gap, with a map from every position back to its item and glyph.
import { bidiClass, isRightToLeftLine, logicalOrder } from "./bidiOrder";

/** What the reading needs of one of the engine's text items. */
export interface PdfTextItem {
  str: string;
  transform: readonly number[];
  width: number;
  height: number;
  hasEOL?: boolean;
}

export interface PdfPageReading {
  /** The page's words in reading order; lines joined by one space. Empty for a page without readable text. */
  readonly text: string;
  /** For each position of `text`, the index of its item among the text items (those with a `str`); -1 for a space read from a gap or a line's end. */
  readonly item: Int32Array;
  /** For each position of `text`, where its glyph starts and ends in that item's `str`. */
  readonly from: Int32Array;
  readonly to: Int32Array;
  /** The page has glyphs but too few of them map to letters to be read. */
  readonly unreadable: boolean;
}

interface Piece {
  item: number;
  text: string;
  x0: number;
  x1: number;
  y: number;
  size: number;
}

interface Letter {
  char: string;
  item: number;
  from: number;
  to: number;
}

const presentationForm = /[\ufb00-\ufb06\ufb50-\ufdff\ufe70-\ufefc]/u;
const whitespace = /^\s+$/u;
const tatweel = "\u0640";
// A glyph the producer gave no letter for: private use, the replacement character, a control.
function isUnmapped(char: string): boolean {
  const code = char.codePointAt(0)!;
  return code < 0x09 || (code >= 0x0e && code < 0x20) || (code >= 0xe000 && code <= 0xf8ff) || code === 0xfffd;
}
const hyphens = new Set(["-", "\u2010", "\u00ad"]);
const casedLower = /\p{Ll}/u;
const letter = /\p{L}/u;
// Uyghur vowels: a bare alef never follows one, nor starts a word (both take a hamza first).
const uyghurVowel = /[\u0627\u06d5\u0648\u06c7\u06c6\u06c8\u06d0\u0649]/u;
const arabicLetter = /[\u0600-\u06ff]/u;
const hamza = "\u0626";
// Letters only Uyghur writes; a page with them reads the heh forms some producers map its ae to as ae.
const uyghurLetter = /[\u06ad\u06be\u06c6-\u06c8\u06cb\u06d0\u06d5\ufba8-\ufbad\ufbd3-\ufbe9]/u;
const hehForm = /[\ufee9\ufeea]/u;

/** A gap wider than this share of the font size is a space between words. */
export const spaceGap = 0.15;

function isTextItem(item: unknown): item is PdfTextItem {
  return typeof (item as { str?: unknown }).str === "string";
}

// An item without a place (none of the engine's) stands at the origin.
const origin = [1, 0, 0, 1, 0, 0] as const;

function pieceOf(item: PdfTextItem, index: number): Piece {
  const [a, b, c, d, e, f] = Array.isArray(item.transform) ? item.transform : origin;
  const size = Math.hypot(c, d) || Math.hypot(a, b) || item.height || 1;
  return { item: index, text: item.str, x0: e, x1: e + (Number.isFinite(item.width) ? item.width : 0), y: f, size };
}

// Lines in the producer's order: a piece starts a new line when its baseline moves by more than
// half the font size (so two columns written one after the other stay apart).
function linesOf(pieces: readonly Piece[]): Piece[][] {
  const lines: Piece[][] = [];
  for (const piece of pieces) {
    const line = lines.at(-1);
    if (line && Math.abs(line[0].y - piece.y) <= Math.min(line[0].size, piece.size) / 2) line.push(piece);
    else lines.push([piece]);
  }
  return lines;
}

// A piece's letters in reading order, presentation forms and ligatures as the letters they stand for.
function lettersOf(piece: Piece, rightToLeft: boolean, uyghur: boolean): Letter[] {
  const letters: Letter[] = [];
  const source = piece.text;
  for (let offset = 0; offset < source.length; ) {
    const char = String.fromCodePoint(source.codePointAt(offset)!);
    const end = offset + char.length;
    if (char !== tatweel) {
      const read = uyghur && hehForm.test(char) ? "\u06d5" : presentationForm.test(char) ? char.normalize("NFKC") : char;
      for (const one of read) letters.push({ char: whitespace.test(one) ? " " : one, item: piece.item, from: offset, to: end });
    }
    offset = end;
  }
  return rightToLeft && source.length > 1 ? mendLamAlef(letters) : letters;
}

const isConsonant = (char: string | undefined) => char !== undefined && arabicLetter.test(char) && !uyghurVowel.test(char) && char !== hamza;

// A run of several glyphs given right to left turns a lam-alef ligature's two letters round with
// it ("ال" for "لا"). Where that reading cannot be Uyghur the pair is put back: a bare alef at a
// word's start or after a vowel, or a lam followed by a consonant that ends the word or meets another.
function mendLamAlef(letters: Letter[]): Letter[] {
  for (let i = 0; i + 1 < letters.length; i++) {
    if (letters[i].char !== "\u0627" || letters[i + 1].char !== "\u0644") continue;
    const before = letters[i - 1]?.char ?? " ";
    const after = letters[i + 2]?.char;
    const next = letters[i + 3]?.char;
    const noVowelAfter = isConsonant(after) && (next === undefined || !arabicLetter.test(next) || isConsonant(next));
    if (!arabicLetter.test(before) || uyghurVowel.test(before) || noVowelAfter) {
      const alef = letters[i];
      letters[i] = letters[i + 1];
      letters[i + 1] = alef;
      i++;
    }
  }
  return letters;
}

function gapBetween(a: Piece, b: Piece): number {
  return Math.max(b.x0 - a.x1, a.x0 - b.x1);
}

// One line's letters in reading order, with a space wherever two pieces stand a space apart.
function readLine(line: Piece[], pageRightToLeft: boolean, uyghur: boolean): Letter[] {
  const classes = line.map((piece) => bidiClass(piece.text));
  const rightToLeft = isRightToLeftLine(classes, pageRightToLeft);
  let ordered = line;
  if (classes.includes("R")) {
    // Blank items stand where the engine guessed, often inside a word: the gaps tell the spaces.
    const visual = line.filter((piece) => !whitespace.test(piece.text)).sort((p, q) => p.x0 - q.x0);
    const visualClasses = visual.map((piece) => bidiClass(piece.text));
    ordered = logicalOrder(visualClasses, rightToLeft).map((i) => visual[i]);
  }
  const letters: Letter[] = [];
  let previous: Piece | null = null;
  for (const piece of ordered) {
    const blank = whitespace.test(piece.text);
    if (previous && !blank && letters.length > 0 && letters.at(-1)!.char !== " " && gapBetween(previous, piece) > spaceGap * Math.min(previous.size, piece.size)) {
      letters.push({ char: " ", item: -1, from: 0, to: 0 });
    }
    const pieceLetters = lettersOf(piece, bidiClass(piece.text) === "R", uyghur);
    for (const one of pieceLetters) {
      // Blanks collapse to one, and a line neither starts nor ends with one.
      if (one.char === " " && (letters.length === 0 || letters.at(-1)!.char === " ")) continue;
      letters.push(one);
    }
    previous = piece;
  }
  while (letters.at(-1)?.char === " ") letters.pop();
  return letters;
}

const emptyReading: PdfPageReading = { text: "", item: new Int32Array(0), from: new Int32Array(0), to: new Int32Array(0), unreadable: false };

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
    if (item.str === "") return;
    pieces.push(pieceOf(item, index));
    for (const char of item.str) {
      if (whitespace.test(char)) continue;
      glyphs++;
      if (isUnmapped(char)) garbage++;
      if (!uyghur && uyghurLetter.test(char)) uyghur = true;
      const c = bidiClass(char);
      if (c === "R") right++;
      else if (c === "L") left++;
    }
  });
  if (glyphs === 0) return emptyReading;
  // Mostly glyphs without letters: matching them would find garbage.
  if (garbage * 2 > glyphs) return { ...emptyReading, unreadable: true };

  const letters: Letter[] = [];
  for (const line of linesOf(pieces)) {
    const read = readLine(line, right > left, uyghur);
    if (read.length === 0) continue;
    const last = letters.at(-1);
    if (last && hyphens.has(last.char) && letter.test(letters.at(-2)?.char ?? "") && (casedLower.test(read[0].char) || (letter.test(read[0].char) && read[0].char.toLowerCase() === read[0].char.toUpperCase()))) {
      // A word hyphenated across the line's end reads whole.
      letters.pop();
    } else if (last) {
      letters.push({ char: " ", item: -1, from: 0, to: 0 });
    }
    for (const one of read) letters.push(one);
  }

  const parts: string[] = [];
  const item: number[] = [];
  const from: number[] = [];
  const to: number[] = [];
  for (const one of letters) {
    parts.push(one.char);
    for (let k = 0; k < one.char.length; k++) {
      item.push(one.item);
      from.push(one.from);
      to.push(one.to);
    }
  }
  return { text: parts.join(""), item: Int32Array.from(item), from: Int32Array.from(from), to: Int32Array.from(to), unreadable: false };
}
