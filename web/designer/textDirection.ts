// The direction of a user's text, from its first strong letter.
const scriptLetter = /(?=\p{L})[\p{Script=Latin}\p{Script=Cyrillic}\p{Script=Hebrew}\p{Script=Arabic}]/u;
const rightToLeft = /[\p{Script=Hebrew}\p{Script=Arabic}]/u;

/** True when the first Latin, Cyrillic, Hebrew or Arabic letter of the text is Hebrew or Arabic. */
export function isRtlText(text: string): boolean {
  const first = scriptLetter.exec(text);
  return first !== null && rightToLeft.test(first[0]);
}
