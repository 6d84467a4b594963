// The current and the longest reading streak: runs of calendar days that count as reading days.
import { dayKey } from "../../core/ids";
import type { DayStats, Stats } from "../../core/records";

/** A day counts when a minute was read or a page was visited. */
export function countsAsReadingDay(day: DayStats | undefined): boolean {
  return day !== undefined && (day.seconds >= 60 || day.pages.length > 0);
}

function localMidnight(key: string): number {
  const [year, month, day] = key.split("-").map(Number);
  return new Date(year, month - 1, day).getTime();
}

export function readingStreaks(stats: Stats, now: Date = new Date()): { current: number; longest: number } {
  // A streak that ran until yesterday is not broken before today ends.
  const day = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  if (!countsAsReadingDay(stats[dayKey(day)])) day.setDate(day.getDate() - 1);
  let current = 0;
  while (countsAsReadingDay(stats[dayKey(day)])) {
    current += 1;
    day.setDate(day.getDate() - 1);
  }

  let longest = 0;
  let run = 0;
  let previous: number | undefined;
  for (const key of Object.keys(stats).filter((k) => countsAsReadingDay(stats[k])).sort()) {
    const midnight = localMidnight(key);
    // Rounded, so days of 23 or 25 hours at a clock change still follow each other.
    run = previous !== undefined && Math.round((midnight - previous) / 86_400_000) === 1 ? run + 1 : 1;
    longest = Math.max(longest, run);
    previous = midnight;
  }
  return { current, longest: Math.max(longest, current) };
}
