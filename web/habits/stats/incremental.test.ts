// The figures kept per statistics map follow the maps that reading makes one after the other (ticks,
// page visits, a new day, a restore) exactly as if each map were counted afresh.
import { describe, expect, it } from "vitest";
import { dayKey } from "../../core/ids";
import type { Stats } from "../../core/records";
import { addPageVisit, addReadingTime } from "../../core/stats";
import { addDays } from "./calendar";
import { readingStreaks, secondsPerPage, totalSeconds } from "./index";

/** The same figures by plain loops over the map, with no memory of earlier maps. */
function counted(stats: Stats, bookId: string, now: Date) {
  let seconds = 0;
  let visits = 0;
  let bookSeconds = 0;
  let bookVisits = 0;
  for (const day of Object.values(stats)) {
    seconds += day.seconds;
    visits += day.pages.length;
    bookSeconds += day.books?.[bookId] ?? 0;
    bookVisits += day.pages.filter((page) => page.startsWith(`${bookId}:`)).length;
  }
  const rate = bookVisits >= 3 && bookSeconds >= 60 ? bookSeconds / bookVisits : visits >= 3 && seconds >= 60 ? seconds / visits : 0;
  const counts = (date: Date) => {
    const day = stats[dayKey(date)];
    return day !== undefined && (day.seconds >= 60 || day.pages.length > 0);
  };
  let current = 0;
  for (let date = counts(now) ? now : addDays(now, -1); counts(date); date = addDays(date, -1)) current += 1;
  return { seconds, rate, current };
}

let seed = 3;
const random = () => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff);

describe("figures kept per map", () => {
  it("follow ticks, visits, new days and a restore as if counted afresh", () => {
    const books = ["aaaa", "bbbb", "cccc"];
    let now = new Date(2025, 2, 1, 21, 0);
    let stats: Stats = {};
    // A year of history, then some days of reading in small steps.
    for (let i = 400; i > 0; i--) {
      if (i % 9 === 0) continue;
      const day = addDays(now, -i);
      stats = addReadingTime(stats, dayKey(day), 300, books[i % 3]);
      stats = addPageVisit(stats, dayKey(day), books[i % 3], i) ?? stats;
    }
    const mismatches: string[] = [];
    for (let step = 0; step < 400; step++) {
      const roll = random();
      const book = books[Math.floor(random() * 3)];
      if (roll < 0.6) stats = addReadingTime(stats, dayKey(now), 5, roll < 0.5 ? book : null);
      else if (roll < 0.95) stats = addPageVisit(stats, dayKey(now), book, 1 + Math.floor(random() * 40)) ?? stats;
      else if (roll < 0.98) now = addDays(now, 1);
      // A restore: the same figures, every entry a new object.
      else stats = JSON.parse(JSON.stringify(stats)) as Stats;
      for (const id of step % 4 === 0 ? [...books, "dddd", ""] : [book]) {
        const expected = counted(stats, id, now);
        const got = { seconds: totalSeconds(stats), rate: secondsPerPage(stats, id), current: readingStreaks(stats, now).current };
        if (JSON.stringify(got) !== JSON.stringify(expected)) mismatches.push(`${step} ${id}: ${JSON.stringify(got)} != ${JSON.stringify(expected)}`);
      }
    }
    expect(mismatches.slice(0, 5)).toEqual([]);
  });
});
