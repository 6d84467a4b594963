// The current and longest runs of reading days, counted by local calendar days.
import type { Stats } from "../../core/records";
import { dayNumber, dayNumberOfKey } from "./calendar";
import { dayChanges } from "./dayChanges";
import { countsAsReadingDay } from "./readingDays";

export interface ReadingStreaks {
  current: number;
  longest: number;
}

interface Runs {
  /** Day numbers of the days that count, ascending. */
  days: Int32Array;
  /** For each of them, the length of the run of days that ends there. */
  lengths: Int32Array;
  longest: number;
}

// The runs of a statistics map, kept for as long as the map lives (it is never changed in place),
// so the status bar, the watcher and the dialog do not sort years of days again on each redraw;
// a new map whose days count as in the map before has the same runs.
const runsByStats = new WeakMap<Stats, Runs>();

let latest: { stats: Stats; runs: Runs } | undefined;

function runsOf(stats: Stats): Runs {
  let runs = runsByStats.get(stats);
  // A reading tick changes today's entry and seldom whether today counts: the runs stay the same.
  if (!runs && latest && dayChanges(latest.stats, stats).every((c) => countsAsReadingDay(c.before) === countsAsReadingDay(c.after))) {
    runs = latest.runs;
    runsByStats.set(stats, runs);
  }
  if (!runs) {
    runs = countedRuns(stats);
    runsByStats.set(stats, runs);
  }
  latest = { stats, runs };
  return runs;
}

function countedRuns(stats: Stats): Runs {
  const numbers: number[] = [];
  for (const key of Object.keys(stats)) {
    if (!countsAsReadingDay(stats[key])) continue;
    const number = dayNumberOfKey(key);
    if (number !== undefined) numbers.push(number);
  }
  const days = Int32Array.from(numbers).sort();
  const lengths = new Int32Array(days.length);
  let longest = 0;
  for (let i = 0; i < days.length; i++) {
    // Days follow each other when their calendar dates do, whatever the hours between their midnights.
    lengths[i] = i > 0 && days[i] - days[i - 1] === 1 ? lengths[i - 1] + 1 : 1;
    longest = Math.max(longest, lengths[i]);
  }
  return { days, lengths, longest };
}

function runEndingOn(runs: Runs, day: number): number {
  let low = 0;
  let high = runs.days.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (runs.days[middle] === day) return runs.lengths[middle];
    if (runs.days[middle] < day) low = middle + 1;
    else high = middle - 1;
  }
  return 0;
}

/**
 * `current` counts back from today, or from yesterday while today does not count yet (a streak is
 * not broken before the day ends); `longest` is the longest run of counted days ever, at least
 * `current`.
 */
export function readingStreaks(stats: Stats, now: Date = new Date()): ReadingStreaks {
  const runs = runsOf(stats);
  const today = dayNumber(now);
  const current = runEndingOn(runs, today) || runEndingOn(runs, today - 1);
  return { current, longest: Math.max(runs.longest, current) };
}
