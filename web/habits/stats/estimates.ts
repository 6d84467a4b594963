// Reading speed and time left: seconds per page visit, from the book's own days when there are
// enough of them, else from all reading.
import { clampPage } from "../../core/progress";
import type { Book, Stats } from "../../core/records";
import { statsTotals } from "./totals";

const minVisits = 3;
const minSeconds = 60;

/**
 * Seconds read per distinct page visited per day: the book's own rate when it has at least 3 visits
 * and a minute of reading, else the rate of all books under the same rule, else 0 (unknown).
 */
export function secondsPerPage(stats: Stats, bookId: string): number {
  const totals = statsTotals(stats);
  const book = bookId === "" ? undefined : totals.books.get(bookId);
  if (book && book.visits >= minVisits && book.seconds >= minSeconds) return book.seconds / book.visits;
  if (totals.visits >= minVisits && totals.seconds >= minSeconds) return totals.seconds / totals.visits;
  return 0;
}

/** Whole seconds left from the current page to the last at the reading rate; 0 when unknown or done. */
export function estimateSecondsLeft(book: Pick<Book, "id" | "pageCount" | "progress">, stats: Stats): number {
  const rate = secondsPerPage(stats, book.id);
  if (rate === 0) return 0;
  return Math.round((book.pageCount - clampPage(book.progress.page, book.pageCount)) * rate);
}
