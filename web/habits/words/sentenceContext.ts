// The sentence around a selection: the text of its enclosing paragraph, list item, quotation,
// heading or table cell, cut down to the sentence that holds the selected text.
import { contextLimit } from "./wordBook";

const blockSelector = "p, li, blockquote, h1, h2, h3, h4, h5, h6, td";

const collapse = (text: string) => text.replace(/\s+/g, " ").trim();

/** Sentences end after . ! ? ؟ or 。 followed by white space; the mark stays with its sentence. */
export function splitSentences(text: string): string[] {
  return text.split(/(?<=[.!?\u061f\u3002])\s+/).filter((sentence) => sentence.length > 0);
}

function enclosingText(range: Range): string {
  const start = range.startContainer;
  const element = start.nodeType === Node.ELEMENT_NODE ? (start as Element) : start.parentElement;
  if (!element) return "";
  const block = element.closest(blockSelector) ?? element;
  return collapse(block.textContent ?? "");
}

/** The sentence around the selection (its first range, or null) holding `text`, at most 300 characters. */
export function sentenceContext(range: Range | null, text: string): string {
  const whole = range ? enclosingText(range) : "";
  if (!whole) return text;
  const wanted = collapse(text);
  const sentence = splitSentences(whole).find((candidate) => candidate.includes(wanted));
  return (sentence ?? whole).slice(0, contextLimit);
}
