// The reader's search state: the query as typed, the results, the current result and whether a
// search runs. A new query (or book) aborts the running search and starts one after a pause in
// typing: 250 ms for a PDF, 150 ms for a converted book.
import { useCallback, useEffect, useMemo, useState } from "react";
import { pageTextsOnce } from "./pageTexts";
import { searchPdf, searchTextPages, steppedIndex, type SearchablePdf, type SearchResult } from "./searchDocument";

export const pdfSearchDebounceMs = 250;
export const searchDebounce = 150;

export interface SearchRun {
  results: SearchResult[];
  index: number;
  /** A PDF search is running (shown as "Searching…"). */
  searching: boolean;
  /** A search for the current query has not finished yet, or not started (the pause after typing). */
  pending: boolean;
  /** The search ended with an error; what it found stays. */
  failed: boolean;
  /** A finished PDF search found no text on any page: the book may be scanned. */
  noText: boolean;
}

export interface DocumentSearch extends SearchRun {
  query: string;
  setQuery(query: string): void;
  /** Moves the current result by +1 or −1 (wrapping) and answers it; nothing without results. */
  step(delta: number): SearchResult | undefined;
}

function startRun(query: string, isPdf: boolean): SearchRun {
  const active = query.trim() !== "";
  return { results: [], index: 0, searching: active && isPdf, pending: active, failed: false, noText: false };
}

export function useDocumentSearch(pdf: SearchablePdf | null, textPages: readonly string[]): DocumentSearch {
  const [query, setQueryText] = useState("");
  const [run, setRun] = useState<SearchRun>(() => startRun("", pdf !== null));
  // A PDF has no page texts; its (possibly new on every render) empty list is not a new book.
  const convertedPages = pdf ? null : textPages;
  const pageTexts = useMemo(() => pageTextsOnce(convertedPages ?? []), [convertedPages]);

  const setQuery = useCallback(
    (next: string) => {
      setQueryText(next);
      setRun(startRun(next, pdf !== null));
    },
    [pdf],
  );

  useEffect(() => {
    const trimmed = query.trim();
    if (!trimmed) return;
    const controller = new AbortController();
    const { signal } = controller;
    const timer = setTimeout(
      () => {
        if (pdf) {
          searchPdf(pdf, trimmed, signal, (report) => {
            if (signal.aborted) return;
            setRun((current) => ({
              ...current,
              results: report.results,
              searching: !report.done,
              pending: !report.done,
              noText: report.done && !report.sawText,
            }));
          }).catch(() => {
            if (!signal.aborted) setRun((current) => ({ ...current, searching: false, pending: false, failed: true }));
          });
          return;
        }
        pageTexts()
          .then((pages) => {
            if (!signal.aborted) setRun((current) => ({ ...current, results: searchTextPages(pages, trimmed), pending: false }));
          })
          .catch(() => {
            if (!signal.aborted) setRun((current) => ({ ...current, pending: false, failed: true }));
          });
      },
      pdf ? pdfSearchDebounceMs : searchDebounce,
    );
    return () => {
      controller.abort();
      clearTimeout(timer);
    };
  }, [pdf, pageTexts, query]);

  const step = useCallback(
    (delta: number): SearchResult | undefined => {
      if (run.results.length === 0) return undefined;
      const index = steppedIndex(run.index, delta, run.results.length);
      setRun((current) => ({ ...current, index }));
      return run.results[index];
    },
    [run],
  );

  return useMemo(() => ({ ...run, query, setQuery, step }), [run, query, setQuery, step]);
}
