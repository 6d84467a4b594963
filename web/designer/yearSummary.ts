// The figures of this year's summary card and the new summary design made from them.
import type { Book, Stats } from "../core/records";
import { makeDesign, type Design, type YearSummary } from "./designModel";
import { countsAsReadingDay, finishedInYear, readingStreaks } from "../habits/stats";

export function yearSummaryFigures(stats: Stats, books: readonly Book[], now: Date = new Date()): YearSummary {
  const year = now.getFullYear();
  const prefix = `${String(year).padStart(4, "0")}-`;
  const days = Object.entries(stats)
    .filter(([key]) => key.startsWith(prefix))
    .map(([, day]) => day);
  const seconds = days.reduce((sum, day) => sum + day.seconds, 0);
  return {
    year,
    books: finishedInYear(books, year),
    minutes: Math.round(seconds / 60),
    // The longest run over every recorded day, also one that ran in an earlier year.
    longest: readingStreaks(stats, now).longest,
    pages: days.reduce((sum, day) => sum + day.pages.length, 0),
    days: days.filter(countsAsReadingDay).length,
  };
}

/** A new, unstored summary design of the year of `now`, headed by the translated heading. */
export function makeYearSummaryDesign(stats: Stats, books: readonly Book[], heading: string, now: Date = new Date()): Design {
  return makeDesign("", heading, "", "summary", yearSummaryFigures(stats, books, now), now);
}
