// Where a query stands in a PDF page's reading, and which glyphs of which items a stretch of the
// reading came from: what search, its marks and a selection share.
import { foldNeedle, foldText, sourceSpan, type FoldedText } from "../search/foldText";
import type { PdfPageReading } from "./pageReading";

const presentationForm = /[\ufb00-\ufb06\ufb50-\ufdff\ufe70-\ufefc]/gu;

/** The needle of a query: folded like a reading, presentation forms as letters, each run of whitespace one space; "" for a blank query. */
export function readingNeedle(query: string): string {
  if (!query.trim()) return "";
  return foldNeedle(query.replace(presentationForm, (form) => form.normalize("NFKC")).replace(/\s+/gu, " "));
}

/** The folded text of a reading, folded once per reading. */
const foldedReadings = new WeakMap<PdfPageReading, FoldedText>();
export function foldedReading(reading: PdfPageReading): FoldedText {
  let folded = foldedReadings.get(reading);
  if (!folded) {
    folded = foldText(reading.text);
    foldedReadings.set(reading, folded);
  }
  return folded;
}

/** Every match of the needle in the reading as [start, end) positions of its text, in reading order. */
export function readingMatches(reading: PdfPageReading, needle: string): { start: number; end: number }[] {
  const matches: { start: number; end: number }[] = [];
  if (!needle) return matches;
  const folded = foldedReading(reading);
  for (let at = folded.text.indexOf(needle); at >= 0; at = folded.text.indexOf(needle, at + needle.length)) {
    matches.push(sourceSpan(folded, at, at + needle.length));
  }
  return matches;
}

/** The glyphs a stretch of the reading came from: for each item, the span of its `str` from the first to the last of them. */
export function itemSpans(reading: PdfPageReading, start: number, end: number): Map<number, { start: number; end: number }> {
  const spans = new Map<number, { start: number; end: number }>();
  for (let k = start; k < end; k++) {
    const item = reading.item[k];
    if (item < 0) continue;
    const span = spans.get(item);
    if (span) {
      span.start = Math.min(span.start, reading.from[k]);
      span.end = Math.max(span.end, reading.to[k]);
    } else {
      spans.set(item, { start: reading.from[k], end: reading.to[k] });
    }
  }
  return spans;
}
