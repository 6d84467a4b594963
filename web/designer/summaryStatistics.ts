// The two reading figures a year summary needs, from the habits statistics: books finished in a
// year (by the local year in which they were finished) and the longest reading streak.
import type { Stats } from "../core/records";
import { finishedInYear, readingStreaks } from "../habits/stats";

export { finishedInYear };

/** The longest run of reading days over the whole map, whatever the year. */
export function longestStreak(stats: Stats): number {
  return readingStreaks(stats).longest;
}
