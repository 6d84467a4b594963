// Marks the spans of a PDF text layer that contain the search query, in any letter case.
import { foldNeedle, foldText } from "./foldText";

export const searchHitClass = "search-hit";

// A query of blanks marks nothing; otherwise the query is compared as typed (not trimmed).
export function spanMatches(spanText: string, query: string): boolean {
  if (!query.trim()) return false;
  return foldText(spanText).text.includes(foldNeedle(query));
}

export function markSearchHits(textLayer: HTMLElement, query: string): void {
  for (const span of textLayer.querySelectorAll("span")) {
    span.classList.toggle(searchHitClass, spanMatches(span.textContent ?? "", query));
  }
}
