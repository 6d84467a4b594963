// Which way a text reads, from its first letter that belongs to a script with a fixed direction:
// Hebrew and Arabic (with their presentation forms) read right to left, Latin and Cyrillic left to
// right. The notes export sets each paragraph's direction from it, and quote cards use it too.

const letter = /\p{L}/u;

// The Arabic presentation forms, without the variation selectors, vertical, combining-half and
// small forms that share their block (U+FE00 to U+FE6F) and without the byte-order mark U+FEFF.
function isRightToLeftLetter(code: number): boolean {
  return (code >= 0x0590 && code <= 0x08ff) || (code >= 0xfb50 && code <= 0xfdff) || (code >= 0xfe70 && code <= 0xfefe);
}

function isLeftToRightLetter(code: number): boolean {
  return (
    (code >= 0x41 && code <= 0x5a) ||
    (code >= 0x61 && code <= 0x7a) ||
    (code >= 0xc0 && code <= 0x24f) ||
    (code >= 0x400 && code <= 0x4ff)
  );
}

/**
 * True when the first letter of Hebrew, Arabic, Latin or Cyrillic script in the text is Hebrew or
 * Arabic. Digits, punctuation, marks and letters of other scripts decide nothing; a text without
 * such a letter reads left to right.
 */
export function isRtlText(text: string): boolean {
  return fieldDirection(text) === "rtl";
}

/**
 * The `dir` of a text field holding `text`: its first strong letter's direction, or none while it
 * has no such letter, so an empty field (its caret and placeholder) follows the interface. A plain
 * dir="auto" would take an empty field for left to right.
 */
export function fieldDirection(text: string): "rtl" | "ltr" | undefined {
  for (const character of text) {
    if (!letter.test(character)) continue;
    const code = character.codePointAt(0)!;
    if (isRightToLeftLetter(code)) return "rtl";
    if (isLeftToRightLetter(code)) return "ltr";
  }
  return undefined;
}

/**
 * The direction of a piece cut out of a longer text, such as a search snippet: the direction most
 * of its strong letters read in, since its first letter may be the end of a Latin name inside a
 * Uyghur line. A text without such letters reads left to right.
 */
export function excerptDirection(text: string): "rtl" | "ltr" {
  let balance = 0;
  for (const character of text) {
    if (!letter.test(character)) continue;
    const code = character.codePointAt(0)!;
    if (isRightToLeftLetter(code)) balance++;
    else if (isLeftToRightLetter(code)) balance--;
  }
  return balance > 0 ? "rtl" : "ltr";
}
