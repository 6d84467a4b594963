// The banner's "Start reading": with no book open, the book read last (or the library's first) is
// opened and focus mode ends; an empty library opens the file chooser instead.
import { openFilePicker } from "../../core/shell/filePickers";
import { useAppStore } from "../../core/store";
import type { Book } from "../../core/records";

/** The book with the latest opening, compared as text; the first book when none was ever opened. */
export function bookToResume(books: readonly Book[]): Book | undefined {
  let latest: Book | undefined;
  for (const book of books) {
    if (book.lastOpenedAt !== "" && (latest === undefined || book.lastOpenedAt > latest.lastOpenedAt)) latest = book;
  }
  return latest ?? books[0];
}

export function startReadingFromReminder(leaveFocusMode: () => void, store = useAppStore): void {
  const state = store.getState();
  if (state.activeId !== null) return;
  const book = bookToResume(state.books);
  if (!book) {
    openFilePicker();
    return;
  }
  state.setActive(book.id);
  leaveFocusMode();
}
