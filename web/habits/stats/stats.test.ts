// The reading figures in two time zones with a fixed `now`: reading days, the week, streaks across
// daylight-saving changes and New Year, the 53-week map, reading rates, estimates and the year goal.
import { describe, expect, it } from "vitest";
import { dayKey } from "../../core/ids";
import { defaultProgress, type Book, type DayStats, type Stats } from "../../core/records";
import { inEachTimeZone, local } from "../testing/timeZones";
import {
  countsAsReadingDay,
  estimateSecondsLeft,
  finishedInYear,
  lastSevenDays,
  readingStreaks,
  secondsPerPage,
  yearHeatmapCells,
  yearPace,
} from "./index";

const day = (seconds: number, pages: string[] = [], books?: Record<string, number>): DayStats =>
  books ? { seconds, pages, books } : { seconds, pages };

/** Days that count (two minutes each) on the given keys. */
const readOn = (...keys: string[]): Stats => Object.fromEntries(keys.map((key) => [key, day(120)]));

const visits = (bookId: string, count: number) => Array.from({ length: count }, (_, i) => `${bookId}:${i + 1}`);

function book(fields: Partial<Book>): Book {
  return {
    id: "b1", title: "T", author: "", tags: [], hash: "0".repeat(64), size: 1, pageCount: 100, cover: "",
    addedAt: "2025-01-01T00:00:00.000Z", lastOpenedAt: "", favorite: false, progress: { ...defaultProgress },
    bookmarks: [], annotations: [], ...fields,
  };
}

inEachTimeZone(() => {
  describe("countsAsReadingDay", () => {
    it.each<[string, DayStats | undefined, boolean]>([
      ["no entry", undefined, false],
      ["59 seconds and no pages", day(59), false],
      ["a minute", day(60), true],
      ["one page visit with no seconds", day(0, ["b1:4"]), true],
    ])("%s", (_name, entry, counts) => {
      expect(countsAsReadingDay(entry)).toBe(counts);
    });
  });

  describe("lastSevenDays", () => {
    it.each<[string, string, string[]]>([
      ["an ordinary week", "2024-05-15 18:00", ["2024-05-09", "2024-05-10", "2024-05-11", "2024-05-12", "2024-05-13", "2024-05-14", "2024-05-15"]],
      ["a time of day that the spring-forward day lacks", "2024-03-11 02:30", ["2024-03-05", "2024-03-06", "2024-03-07", "2024-03-08", "2024-03-09", "2024-03-10", "2024-03-11"]],
      ["just after midnight after the spring-forward day", "2024-03-11 00:30", ["2024-03-05", "2024-03-06", "2024-03-07", "2024-03-08", "2024-03-09", "2024-03-10", "2024-03-11"]],
      ["late on the fall-back day (25 hours)", "2024-11-03 23:30", ["2024-10-28", "2024-10-29", "2024-10-30", "2024-10-31", "2024-11-01", "2024-11-02", "2024-11-03"]],
      ["over New Year", "2025-01-02 23:50", ["2024-12-27", "2024-12-28", "2024-12-29", "2024-12-30", "2024-12-31", "2025-01-01", "2025-01-02"]],
    ])("%s", (_name, now, keys) => {
      const stats: Stats = { [keys[2]]: day(300, ["b1:1"], { b1: 300 }), "2020-01-01": day(999) };
      const days = lastSevenDays(stats, local(now));
      expect(days.map((d) => dayKey(d.date))).toEqual(keys);
      expect(days.map((d) => d.seconds)).toEqual([0, 0, 300, 0, 0, 0, 0]);
      expect(days[2]).toMatchObject({ pages: ["b1:1"], books: { b1: 300 } });
      expect(days[0].pages).toEqual([]);
      expect(days[6].date.getTime()).toBe(local(now).getTime());
    });
  });

  describe("readingStreaks", () => {
    it.each<[string, string, Stats, number, number]>([
      ["an empty map", "2024-05-15 12:00", {}, 0, 0],
      ["today with 30 s does not count yet, the three days before do", "2024-05-15 12:00",
        { ...readOn("2024-05-12", "2024-05-13", "2024-05-14"), "2024-05-15": day(30) }, 3, 3],
      ["today with one page visit counts", "2024-05-15 12:00",
        { ...readOn("2024-05-12", "2024-05-13", "2024-05-14"), "2024-05-15": day(0, ["b1:1"]) }, 4, 4],
      ["two days missing end the current streak", "2024-05-15 12:00", readOn("2024-05-11", "2024-05-12"), 0, 2],
      ["a run over the spring-forward night (a 23-hour day), just after midnight", "2024-03-11 00:30", readOn("2024-03-09", "2024-03-10", "2024-03-11"), 3, 3],
      ["a run over the fall-back night (a 25-hour day), late in the evening", "2024-11-03 23:30", readOn("2024-11-01", "2024-11-02", "2024-11-03"), 3, 3],
      ["31 March and 1 April form a run", "2024-06-01 12:00", readOn("2024-03-31", "2024-04-01"), 0, 2],
      ["a missing day between gives two runs of 1", "2024-06-01 12:00", readOn("2024-05-01", "2024-05-03"), 0, 1],
      ["a run over New Year, counted at 00:30", "2025-01-01 00:30", readOn("2024-12-30", "2024-12-31", "2025-01-01"), 3, 3],
      ["a run over 29 February", "2024-03-01 09:00", readOn("2024-02-28", "2024-02-29", "2024-03-01"), 3, 3],
      ["a current streak longer than every earlier run is also the longest", "2024-05-15 12:00",
        readOn("2024-04-01", "2024-04-02", "2024-05-13", "2024-05-14", "2024-05-15"), 3, 3],
      ["an earlier run longer than the current one", "2024-05-15 12:00",
        readOn("2024-04-01", "2024-04-02", "2024-04-03", "2024-04-04", "2024-05-15"), 1, 4],
    ])("%s", (_name, now, stats, current, longest) => {
      expect(readingStreaks(stats, local(now))).toEqual({ current, longest });
    });
  });

  describe("yearHeatmapCells", () => {
    it.each<[string, string, string, string, number]>([
      ["a Sunday (the spring-forward day) leaves six future days", "2024-03-10 12:00", "2023-03-12", "2024-03-16", 6],
      ["a Saturday leaves none", "2024-11-02 23:59", "2023-10-29", "2024-11-02", 0],
      ["New Year's Day at 00:30, a Wednesday", "2025-01-01 00:30", "2023-12-31", "2025-01-04", 3],
    ])("%s", (_name, now, firstKey, lastKey, future) => {
      const today = dayKey(local(now));
      const cells = yearHeatmapCells({ [today]: day(600), [firstKey]: day(5) }, local(now));
      expect(cells).toHaveLength(371);
      expect([cells[0].key, cells[370].key]).toEqual([firstKey, lastKey]);
      expect(cells[0].date.getDay()).toBe(0);
      expect(cells.filter((c) => c.future)).toHaveLength(future);
      expect(cells[370 - future]).toMatchObject({ key: today, seconds: 600, future: false });
      expect(cells[0].seconds).toBe(5);
      // Every cell holds its own day's local midnight, one calendar day after the cell before.
      expect(cells.filter((c) => dayKey(c.date) !== c.key || c.date.getHours() !== 0 || c.date.getMinutes() !== 0)).toEqual([]);
      const next = (c: (typeof cells)[number]) => dayKey(new Date(c.date.getFullYear(), c.date.getMonth(), c.date.getDate() + 1));
      expect(cells.slice(1).map((c) => c.key)).toEqual(cells.slice(0, -1).map(next));
      expect(new Set(cells.map((c) => c.key)).size).toBe(371);
    });

    it("an empty map gives 371 cells of 0 seconds", () => {
      const cells = yearHeatmapCells({}, local("2024-05-15 12:00"));
      expect(cells.map((c) => c.seconds)).toEqual(new Array(371).fill(0));
    });
  });

  describe("secondsPerPage", () => {
    it.each<[string, Stats, string, number]>([
      ["an empty map is unknown", {}, "b1", 0],
      ["the book's own rate with 3 visits and a minute", { "2024-05-01": day(400, [...visits("b1", 3), "b2:1"], { b1: 90, b2: 310 }) }, "b1", 30],
      ["2 visits of the book take the rate of all books", { "2024-05-01": day(400, [...visits("b1", 2), ...visits("b2", 2)], { b1: 90, b2: 310 }) }, "b1", 100],
      ["3 visits but 50 seconds take the rate of all books", { "2024-05-01": day(400, [...visits("b1", 3), "b2:1"], { b1: 50, b2: 350 }) }, "b1", 100],
      ["2 visits in all is unknown", { "2024-05-01": day(400, visits("b2", 2), { b2: 400 }) }, "b1", 0],
      ["visits of a book whose id starts with this one are not its own", { "2024-05-01": day(600, visits("b10", 6), { b1: 600 }) }, "b1", 100],
      ["no book id: the rate of all books", { "2024-05-01": day(90, visits("b1", 3)), "2024-05-02": day(30, ["b1:1"]) }, "", 30],
      ["days are added up; a day without books gives the book 0 seconds", {
        "2024-03-09": day(60, ["b1:1", "b1:2"], { b1: 60 }), "2024-03-10": day(40, ["b1:3", "b1:4"]), "2024-03-11": day(60, [], { b1: 60 }),
      }, "b1", 30],
    ])("%s", (_name, stats, bookId, rate) => {
      expect(secondsPerPage(stats, bookId)).toBe(rate);
    });
  });

  describe("estimateSecondsLeft", () => {
    const stats: Stats = { "2024-05-01": day(100, visits("b1", 3), { b1: 100 }) };
    it.each<[string, Partial<Book>, Stats, number]>([
      ["pages left times the rate, rounded to whole seconds", { pageCount: 10, progress: { ...defaultProgress, page: 4 } }, stats, 200],
      ["the last page", { pageCount: 10, progress: { ...defaultProgress, page: 10 } }, stats, 0],
      ["an unknown rate", { pageCount: 10, progress: { ...defaultProgress, page: 1 } }, {}, 0],
      ["a page past the end counts as the last", { pageCount: 10, progress: { ...defaultProgress, page: 12 } }, stats, 0],
    ])("%s", (_name, fields, figures, seconds) => {
      expect(estimateSecondsLeft(book(fields), figures)).toBe(seconds);
    });
  });

  describe("finishedInYear", () => {
    // Time stamps are made from local moments, so each case means the same local time in each zone.
    const at = (moment: string) => local(moment).toISOString();
    it.each<[string, () => Partial<Book>[], number, number]>([
      ["finished at 00:30 on 1 January counts for the new year", () => [{ status: "finished", finishedAt: at("2025-01-01 00:30") }], 2025, 1],
      ["... and not for the year before", () => [{ status: "finished", finishedAt: at("2025-01-01 00:30") }], 2024, 0],
      ["finished at 23:30 on 31 December counts for the old year", () => [{ status: "finished", finishedAt: at("2024-12-31 23:30") }], 2024, 1],
      ["... and not for the next", () => [{ status: "finished", finishedAt: at("2024-12-31 23:30") }], 2025, 0],
      ["finished without finishedAt is not counted", () => [{ status: "finished" }], 2025, 0],
      ["a book read again with an old finishedAt is not counted", () => [{ status: "reading", finishedAt: at("2025-03-01 12:00") }], 2025, 0],
      ["several books of several years", () => [
        { status: "finished", finishedAt: at("2025-02-01 12:00") },
        { status: "finished", finishedAt: at("2025-11-20 12:00") },
        { status: "finished", finishedAt: at("2024-06-01 12:00") },
        { status: "want" },
      ], 2025, 2],
    ])("%s", (_name, fields, year, count) => {
      expect(finishedInYear(fields().map((f) => book(f)), year)).toBe(count);
    });
  });

  describe("yearPace", () => {
    it.each<[string, number, number, string, number]>([
      ["3 of 12 on 1 July at noon of a non-leap year is 2 behind", 3, 12, "2025-07-01 12:00", -2],
      ["on schedule", 6, 12, "2025-07-03 12:00", 0],
      ["ahead at New Year, 00:30", 1, 12, "2025-01-01 00:30", 1],
      ["a day's share after the spring-forward day", 68, 365, "2025-03-10 12:00", 0],
      ["the last minute of a leap year", 11, 12, "2024-12-31 23:59", 0],
      ["goal 0 is the finished count", 2, 0, "2025-07-01 12:00", 2],
    ])("%s", (_name, finished, goal, now, pace) => {
      expect(yearPace(finished, goal, local(now))).toBe(pace);
    });

    it("counts a book finished at 00:30 on 1 January into the new year's pace", () => {
      const books = [book({ status: "finished", finishedAt: local("2025-01-01 00:30").toISOString() })];
      const now = local("2025-01-01 09:00");
      expect(yearPace(finishedInYear(books, now.getFullYear()), 12, now)).toBe(1);
    });
  });
});
