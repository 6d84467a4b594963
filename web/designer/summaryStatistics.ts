// The two reading figures a year summary needs from the statistics: books finished in a year and
// the longest reading streak. Kept here in the habits folder's terms until its functions are shared.
import type { Book, DayStats, Stats } from "../core/records";

export function finishedInYear(books: readonly Book[], year: number): number {
  const prefix = String(year).padStart(4, "0");
  return books.filter((book) => book.status === "finished" && (book.finishedAt ?? "").startsWith(prefix)).length;
}

function countsAsReadingDay(day: DayStats | undefined): boolean {
  return day !== undefined && (day.seconds >= 60 || day.pages.length > 0);
}

function localMidnight(key: string): number {
  const [year, month, day] = key.split("-").map(Number);
  return new Date(year, month - 1, day).getTime();
}

/** The longest run of reading days over the whole map; the current run is one of the runs walked. */
export function longestStreak(stats: Stats): number {
  const keys = Object.keys(stats)
    .filter((key) => countsAsReadingDay(stats[key]))
    .sort();
  let longest = 0;
  let run = 0;
  let previous: number | undefined;
  for (const key of keys) {
    const midnight = localMidnight(key);
    run = previous !== undefined && Math.round((midnight - previous) / 86_400_000) === 1 ? run + 1 : 1;
    longest = Math.max(longest, run);
    previous = midnight;
  }
  return longest;
}
