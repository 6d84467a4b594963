// The page the reader shows, held apart from the rest of its book: a scroll passes a page every
// frame or two, so only the parts that draw the page read it, and a page turn draws those instead of
// the whole reader.
import { createContext, useCallback, useContext } from "react";
import { clampPage } from "../../core/progress";
import type { Book, ReadingProgress } from "../../core/records";
import { currentProgress, useAppStore, type AppStore } from "../../core/store";

export const ShownPageContext = createContext(1);

/** The page shown, for the parts of the reader that draw it. */
export function useShownPage(): number {
  return useContext(ShownPageContext);
}

/** The book's latest progress in the store, or that of the record given while the store has none. */
export function latestProgress(state: AppStore, given: Book): ReadingProgress {
  return currentProgress(state, state.books.find((b) => b.id === given.id) ?? given);
}

/** The book's latest page within the document's pages; a change of the offset alone draws nothing. */
export function useStoredPage(given: Book, pageCount: number): number {
  const select = useCallback((state: AppStore) => clampPage(latestProgress(state, given).page, pageCount), [given, pageCount]);
  return useAppStore(select);
}
