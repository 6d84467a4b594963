// Letter-case folding for matching, with a map from every folded position back to the text it was
// folded from. Lower-casing can change a text's length (a Turkish "İ" becomes "i" and a combining
// dot), so positions found in the folded text are carried back through the map, never reused.

export interface FoldedText {
  /** The text in lower case (the browser's locale rules). */
  readonly text: string;
  /** For each position of `text`, where its source character starts; absent when every character folded to one of the same length. */
  readonly from?: Int32Array;
  /** For each position of `text`, where its source character ends. */
  readonly to?: Int32Array;
}

const combiningDotAbove = "\u0307";

// One character folded on its own. The dot that lower-casing adds to a dotted capital I is dropped,
// so that "İ" matches "i" as a reader of Turkish or Uyghur expects.
function foldCharacter(character: string): string {
  const lower = character.toLocaleLowerCase();
  if (lower.length > character.length && lower.includes(combiningDotAbove) && !character.includes(combiningDotAbove)) {
    return lower.split(combiningDotAbove).join("");
  }
  return lower;
}

export function foldText(source: string): FoldedText {
  const whole = source.toLocaleLowerCase();
  // Lower-casing never shortens one character while lengthening another, so an unchanged length
  // means every position still lines up (the usual case, and the fast one).
  if (whole.length === source.length) return { text: whole };
  const parts: string[] = [];
  const from: number[] = [];
  const to: number[] = [];
  for (let i = 0; i < source.length; ) {
    const code = source.codePointAt(i)!;
    const width = code > 0xffff ? 2 : 1;
    const folded = foldCharacter(source.slice(i, i + width));
    parts.push(folded);
    for (let k = 0; k < folded.length; k++) {
      from.push(i);
      to.push(i + width);
    }
    i += width;
  }
  return { text: parts.join(""), from: Int32Array.from(from), to: Int32Array.from(to) };
}

/** The source span [start, end) of the folded span [start, end). */
export function sourceSpan(folded: FoldedText, start: number, end: number): { start: number; end: number } {
  if (!folded.from || !folded.to) return { start, end };
  if (end <= start) {
    const at = start < folded.from.length ? folded.from[start] : (folded.to[folded.to.length - 1] ?? 0);
    return { start: at, end: at };
  }
  return { start: folded.from[start], end: folded.to[end - 1] };
}

/** The query as a needle: folded the same way, so that the needle and the text it is looked for in agree. */
export function foldNeedle(query: string): string {
  return foldText(query).text;
}

/** Where the needle occurs in the folded text (folded positions), from `start`; -1 when it does not. */
export function indexOfNeedle(folded: FoldedText, needle: string, start = 0): number {
  return needle ? folded.text.indexOf(needle, start) : -1;
}
