// The letters of one text item as the reading takes them: presentation forms and ligatures as the
// letters they stand for, a Uyghur ae some producers map to heh read as ae, tatweel dropped, and a
// lam-alef that the engine turned round put back. Each piece of text knows the glyphs it came from.

/** Text of the reading with its source: `identity` text maps one code unit to one of `item`'s from `from`; otherwise all of it to [from, to). */
export interface Chunk {
  text: string;
  /** The item's index among the text items; -1 for a space read from a gap or a line's end. */
  item: number;
  from: number;
  to: number;
  identity: boolean;
}

const presentationForm = /[\ufb00-\ufb06\ufb50-\ufdff\ufe70-\ufefc]/u;
const whitespace = /\s/u;
const tatweel = "\u0640";
// Words with single spaces between them and nothing to read otherwise: taken as they stand.
const plainRun = /^ ?[^\s\u0640\ufb00-\ufb06\ufb50-\ufdff\ufe70-\ufefc]+(?: [^\s\u0640\ufb00-\ufb06\ufb50-\ufdff\ufe70-\ufefc]+)* ?$/u;
const hehForm = /[\ufee9\ufeea]/u;
// Uyghur vowels: a bare alef never follows one, nor starts a word (both take a hamza first).
const uyghurVowel = /[\u0627\u06d5\u0648\u06c7\u06c6\u06c8\u06d0\u0649]/u;
const arabicLetter = /[\u0600-\u06ff]/u;
const hamza = "\u0626";

/** The item's letters in reading order; `rightToLeft` says the engine gave a right-to-left run; `uyghur` that the page is written in Uyghur. */
export function pieceLetters(source: string, item: number, rightToLeft: boolean, uyghur: boolean): Chunk[] {
  const several = source.length > 1;
  if (!(rightToLeft && several) && plainRun.test(source)) return [{ text: source, item, from: 0, to: source.length, identity: true }];
  const letters: Chunk[] = [];
  for (let offset = 0; offset < source.length; ) {
    const char = String.fromCodePoint(source.codePointAt(offset)!);
    const end = offset + char.length;
    if (char !== tatweel) {
      const read = uyghur && hehForm.test(char) ? "\u06d5" : presentationForm.test(char) ? char.normalize("NFKC") : char;
      for (const one of read) letters.push({ text: whitespace.test(one) ? " " : one, item, from: offset, to: end, identity: false });
    }
    offset = end;
  }
  return rightToLeft && several ? mendLamAlef(letters) : letters;
}

const isConsonant = (char: string | undefined) => char !== undefined && arabicLetter.test(char) && !uyghurVowel.test(char) && char !== hamza;

// A run of several glyphs given right to left turns a lam-alef ligature's two letters round with
// it ("ال" for "لا"). Where that reading cannot be Uyghur the pair is put back: a bare alef at a
// word's start or after a vowel, or a lam followed by a consonant that ends the word or meets another.
function mendLamAlef(letters: Chunk[]): Chunk[] {
  for (let i = 0; i + 1 < letters.length; i++) {
    if (letters[i].text !== "\u0627" || letters[i + 1].text !== "\u0644") continue;
    const before = letters[i - 1]?.text ?? " ";
    const after = letters[i + 2]?.text;
    const next = letters[i + 3]?.text;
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
