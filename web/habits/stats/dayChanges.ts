// The days in which one statistics map differs from another, found by comparing each day's entry by
// identity: a reading tick makes a new map that shares every entry but today's with the old one.
import type { DayStats, Stats } from "../../core/records";

export interface DayChange {
  key: string;
  /** The entry before, absent for a new day. */
  before?: DayStats;
  /** The entry after, absent for a day no longer in the map. */
  after?: DayStats;
}

export function dayChanges(before: Stats, after: Stats): DayChange[] {
  const changes: DayChange[] = [];
  const afterKeys = Object.keys(after);
  for (const key of afterKeys) {
    const old = before[key];
    if (old !== after[key]) changes.push(old === undefined ? { key, after: after[key] } : { key, before: old, after: after[key] });
  }
  // Entries are never removed, but a restore replaces the whole map.
  const beforeKeys = Object.keys(before);
  if (beforeKeys.length > afterKeys.length - changes.filter((c) => c.before === undefined).length) {
    for (const key of beforeKeys) if (!(key in after)) changes.push({ key, before: before[key] });
  }
  return changes;
}
