// The order of one PDF line's pieces (glyphs or runs) from their places on the page: the Unicode
// bidirectional levels resolved over the pieces in visual order and turned round, which gives the
// logical order for the lines books have (one base direction, embedded numbers and Latin words).

/** The direction class of a piece: strong left, strong right, a number, or neutral. */
export type BidiClass = "L" | "R" | "EN" | "N";

const rightLetter = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]/u;
const leftLetter = /[A-Za-z\u00c0-\u024f\u0370-\u03ff\u0400-\u052f]/u;
const digit = /[0-9\u0660-\u0669\u06f0-\u06f9]/u;

export function bidiClass(text: string): BidiClass {
  if (rightLetter.test(text)) return "R";
  if (leftLetter.test(text)) return "L";
  if (digit.test(text)) return "EN";
  return "N";
}

/** Whether the line reads right to left: more right-to-left letters than left-to-right ones (ties: `fallback`). */
export function isRightToLeftLine(classes: readonly BidiClass[], fallback: boolean): boolean {
  let right = 0;
  let left = 0;
  for (const c of classes) {
    if (c === "R") right++;
    else if (c === "L") left++;
  }
  return right === left ? fallback && right > 0 : right > left;
}

/** The embedding level of each piece (0 left to right, 1 right to left, 2 a left-to-right run inside right to left). */
export function bidiLevels(classes: readonly BidiClass[], rightToLeft: boolean): number[] {
  const base = rightToLeft ? 1 : 0;
  // A number counts as left after a left letter and as right after a right one (for the neutrals).
  const strong: ("L" | "R" | null)[] = classes.map(() => null);
  const levels: number[] = classes.map(() => base);
  let previousStrong: "L" | "R" = rightToLeft ? "R" : "L";
  for (let i = 0; i < classes.length; i++) {
    const c = classes[i];
    if (c === "L") levels[i] = rightToLeft ? 2 : 0;
    else if (c === "R") levels[i] = 1;
    else if (c === "EN") levels[i] = previousStrong === "L" ? (rightToLeft ? 2 : 0) : 2;
    if (c === "L" || c === "R") previousStrong = c;
    if (c !== "N") strong[i] = c === "EN" ? previousStrong : c;
  }
  // Neutrals between two pieces of one direction take it; others the base direction.
  for (let i = 0; i < classes.length; ) {
    if (classes[i] !== "N") {
      i++;
      continue;
    }
    let end = i;
    while (end < classes.length && classes[end] === "N") end++;
    const edge = rightToLeft ? "R" : "L";
    const before = i > 0 ? strong[i - 1]! : edge;
    const after = end < classes.length ? strong[end]! : edge;
    const level = before === after ? (before === "R" ? 1 : rightToLeft ? 2 : 0) : base;
    for (let k = i; k < end; k++) levels[k] = level;
    i = end;
  }
  return levels;
}

/** The indices of the pieces in reading order, given the pieces in visual order (left to right). */
export function logicalOrder(classes: readonly BidiClass[], rightToLeft: boolean): number[] {
  const levels = bidiLevels(classes, rightToLeft);
  const order = classes.map((_, i) => i);
  const highest = Math.max(0, ...levels);
  for (let level = highest; level >= 1; level--) {
    for (let i = 0; i < order.length; ) {
      if (levels[order[i]] < level) {
        i++;
        continue;
      }
      let end = i;
      while (end < order.length && levels[order[end]] >= level) end++;
      const run = order.slice(i, end).reverse();
      order.splice(i, run.length, ...run);
      i = end;
    }
  }
  return order;
}
