// The current and longest runs of reading days, counted by local calendar days.
import { dayKey } from "../../core/ids";
import type { Stats } from "../../core/records";
import { addDays, dayFromKey, daysBetween } from "./calendar";
import { countsAsReadingDay } from "./readingDays";

export interface ReadingStreaks {
  current: number;
  longest: number;
}

/**
 * `current` counts back from today, or from yesterday while today does not count yet (a streak is
 * not broken before the day ends); `longest` is the longest run of counted days ever, at least
 * `current`.
 */
export function readingStreaks(stats: Stats, now: Date = new Date()): ReadingStreaks {
  let day = countsAsReadingDay(stats[dayKey(now)]) ? now : addDays(now, -1);
  let current = 0;
  while (countsAsReadingDay(stats[dayKey(day)])) {
    current += 1;
    day = addDays(day, -1);
  }

  const counted = Object.keys(stats)
    .filter((key) => countsAsReadingDay(stats[key]))
    .sort();
  let longest = 0;
  let run = 0;
  let previous: Date | undefined;
  for (const key of counted) {
    const date = dayFromKey(key);
    run = previous && date && daysBetween(previous, date) === 1 ? run + 1 : 1;
    previous = date;
    longest = Math.max(longest, run);
  }
  return { current, longest: Math.max(longest, current) };
}
