// Counting reading time and page visits into the statistics of a day, without changing the old value.
import type { DayStats, Stats } from "./records";

function dayOf(stats: Stats, day: string): DayStats {
  return stats[day] ?? { seconds: 0, pages: [] };
}

/** Adds seconds to the day and, when a book is open, to that book's share of the day. */
export function addReadingTime(stats: Stats, day: string, seconds: number, activeBookId: string | null): Stats {
  const current = dayOf(stats, day);
  const next: DayStats = { ...current, seconds: current.seconds + seconds };
  if (activeBookId !== null) {
    const books = { ...(current.books ?? {}) };
    books[activeBookId] = (books[activeBookId] ?? 0) + seconds;
    next.books = books;
  }
  return { ...stats, [day]: next };
}

export function pageVisitEntry(bookId: string, page: number): string {
  return `${bookId}:${page}`;
}

/** Records a page visit once a day; undefined when the day already holds it. */
export function addPageVisit(stats: Stats, day: string, bookId: string, page: number): Stats | undefined {
  const current = dayOf(stats, day);
  const entry = pageVisitEntry(bookId, page);
  if (current.pages.includes(entry)) return undefined;
  return { ...stats, [day]: { ...current, pages: current.pages.concat(entry) } };
}
