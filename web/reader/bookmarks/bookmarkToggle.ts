// A book's bookmarks as the reader changes them: set or removed on the current page (the toolbar
// button and the B key) and removed from the panel, through the store.
import { translator } from "../../core/i18n/i18n";
import { toggleBookmark } from "../../core/records";
import { useAppStore } from "../../core/store";
import { withoutPage } from "./bookmarkList";

/**
 * Removes the bookmarks of the page when it has any, else appends one labelled "Page N of M" in the
 * interface language of this moment (the label is stored and never translated again).
 */
export function toggleBookmarkAt(bookId: string, page: number): void {
  const { books, updateBook } = useAppStore.getState();
  const book = books.find((b) => b.id === bookId);
  if (!book) return;
  const label = translator.t("pageOf", { page, total: book.pageCount });
  updateBook(bookId, { bookmarks: toggleBookmark(book.bookmarks, page, label) });
}

/** Removes every bookmark of the page. */
export function removeBookmarksAt(bookId: string, page: number): void {
  const { books, updateBook } = useAppStore.getState();
  const book = books.find((b) => b.id === bookId);
  if (book) updateBook(bookId, { bookmarks: withoutPage(book.bookmarks, page) });
}
