// Reading days: whether a day counts, the last seven days for the week chart, and the time read in all.
import { dayKey } from "../../core/ids";
import type { DayStats, Stats } from "../../core/records";
import { addDays } from "./calendar";
import { statsTotals } from "./totals";

/** One day of the week chart: a moment on that day with the day's figures. */
export interface DayEntry extends DayStats {
  date: Date;
}

/** A day counts when a minute was read or a page was visited (a single page visit is enough). */
export function countsAsReadingDay(day: DayStats | undefined): boolean {
  return day !== undefined && (day.seconds >= 60 || day.pages.length > 0);
}

/** The seven days ending today, the oldest first; days without an entry have 0 seconds and no pages. */
export function lastSevenDays(stats: Stats, now: Date = new Date()): DayEntry[] {
  const days: DayEntry[] = [];
  for (let i = 0; i < 7; i++) {
    const date = addDays(now, i - 6);
    const day = stats[dayKey(date)];
    days.push(day ? { ...day, date } : { date, seconds: 0, pages: [] });
  }
  return days;
}

/** Seconds of every recorded day added up. */
export function totalSeconds(stats: Stats): number {
  return statsTotals(stats).seconds;
}
