// Reading speed and time left: seconds per page visit, from the book's own days when there are
// enough of them, else from all reading.
import { clampPage } from "../../core/progress";
import type { Book, Stats } from "../../core/records";

const minVisits = 3;
const minSeconds = 60;

/**
 * Seconds read per distinct page visited per day: the book's own rate when it has at least 3 visits
 * and a minute of reading, else the rate of all books under the same rule, else 0 (unknown).
 */
export function secondsPerPage(stats: Stats, bookId: string): number {
  const prefix = `${bookId}:`;
  let seconds = 0;
  let visits = 0;
  let bookSeconds = 0;
  let bookVisits = 0;
  for (const key in stats) {
    const day = stats[key];
    seconds += day.seconds;
    visits += day.pages.length;
    if (bookId === "") continue;
    bookSeconds += day.books?.[bookId] ?? 0;
    for (const page of day.pages) if (page.startsWith(prefix)) bookVisits += 1;
  }
  if (bookId !== "" && bookVisits >= minVisits && bookSeconds >= minSeconds) return bookSeconds / bookVisits;
  if (visits >= minVisits && seconds >= minSeconds) return seconds / visits;
  return 0;
}

/** Whole seconds left from the current page to the last at the reading rate; 0 when unknown or done. */
export function estimateSecondsLeft(book: Pick<Book, "id" | "pageCount" | "progress">, stats: Stats): number {
  const rate = secondsPerPage(stats, book.id);
  if (rate === 0) return 0;
  return Math.round((book.pageCount - clampPage(book.progress.page, book.pageCount)) * rate);
}
