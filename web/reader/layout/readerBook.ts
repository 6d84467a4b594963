// What the reader draws from its book record: everything but the position. The offset changes with
// every scroll event and the page every page or so (the page is read apart, see shownPage), so the
// record is compared field by field without making anything new, and the same object comes back
// until a drawn field changes: a scroll alone re-renders nothing.
import { useCallback, useRef } from "react";
import type { Book, ReadingProgress, TextDirection } from "../../core/records";
import { currentProgress, useAppStore, type AppStore } from "../../core/store";

export interface ReaderBook {
  id: string;
  title: string;
  /** The direction the book declares for its title, when it declares one. */
  titleDirection: TextDirection | undefined;
  pageCount: number;
  bookmarks: Book["bookmarks"];
  annotations: Book["annotations"];
  zoom: number;
  mode: Book["progress"]["mode"];
  fit: Book["progress"]["fit"];
}

export function sameDrawnFields(drawn: ReaderBook, book: Book, progress: ReadingProgress): boolean {
  return (
    drawn.id === book.id &&
    drawn.title === book.title &&
    drawn.titleDirection === book.direction?.title &&
    drawn.pageCount === book.pageCount &&
    drawn.bookmarks === book.bookmarks &&
    drawn.annotations === book.annotations &&
    drawn.zoom === progress.zoom &&
    drawn.mode === progress.mode &&
    drawn.fit === progress.fit
  );
}

export function drawnFields(book: Book, progress: ReadingProgress): ReaderBook {
  const { zoom, mode, fit } = progress;
  return { id: book.id, title: book.title, titleDirection: book.direction?.title, pageCount: book.pageCount, bookmarks: book.bookmarks, annotations: book.annotations, zoom, mode, fit };
}

/** The latest record of the book in the store (or the one given while the store has none). */
export function useReaderBook(given: Book): ReaderBook {
  const last = useRef<ReaderBook | null>(null);
  const select = useCallback(
    (state: AppStore) => {
      // The record and its latest progress apart: a record merged with its position would be a new
      // object at every scroll event.
      const book = state.books.find((b) => b.id === given.id) ?? given;
      const progress = currentProgress(state, book);
      if (last.current && sameDrawnFields(last.current, book, progress)) return last.current;
      last.current = drawnFields(book, progress);
      return last.current;
    },
    [given],
  );
  return useAppStore(select);
}
