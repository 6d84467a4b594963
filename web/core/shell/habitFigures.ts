// The reading figures the welcome screen and the status bar show: today's minutes against the goal,
// the current streak and the file size, with the habits folder's functions when they are mounted.
import { dayKey } from "../ids";
import type { Book, Stats } from "../records";
import type { HabitsSlot } from "./slots";

/** Whole minutes read on the local day of `today`. */
export function minutesToday(stats: Stats, today: Date): number {
  return Math.floor((stats[dayKey(today)]?.seconds ?? 0) / 60);
}

export function currentStreak(habits: HabitsSlot | undefined, stats: Stats, today: Date): number {
  return habits?.currentStreak(stats, today) ?? 0;
}

/** The file size in MB with one decimal: 1,572,864 bytes read "1.5 MB". */
export function sizeInMegabytes(size: Book["size"]): string {
  const bytes = Number.isFinite(size) && size > 0 ? size : 0;
  return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
}
