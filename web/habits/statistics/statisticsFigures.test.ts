// What the statistics dialog draws from the figures: heatmap shades, month labels, week bars, the
// typed yearly goal, the books listed and the year challenge's status.
import { describe, expect, it } from "vitest";
import { makeBook, type Book } from "../../core/records";
import { dateTexts } from "../dates";
import { yearHeatmapCells, type DayEntry } from "../stats";
import { inEachTimeZone, local } from "../testing/timeZones";
import { booksBeingRead, heatmapLevel, monthLabels, parseYearGoal, weekBars, yearStatus } from "./statisticsFigures";

describe("heatmapLevel with a daily goal of 30 minutes", () => {
  it.each([
    ["nothing", 0, 0],
    ["5 seconds", 5, 1],
    ["7 minutes (under a quarter)", 420, 1],
    ["8 minutes (480 s is not under 450 s but under 1,080 s)", 480, 2],
    ["18 minutes", 1080, 3],
    ["29 minutes", 1740, 3],
    ["30 minutes", 1800, 4],
    ["three hours", 10_800, 4],
  ])("%s", (_name, seconds, level) => {
    expect(heatmapLevel(seconds, 30)).toBe(level);
  });
});

inEachTimeZone(() => {
  describe("monthLabels", () => {
    it.each([
      ["a Sunday in spring", "2024-03-10 12:00", "2023-03-12"],
      ["New Year's Day", "2025-01-01 00:30", "2023-12-31"],
    ])("%s: a label over each week whose Sunday is day 1 to 7 of its month", (_name, now, firstSunday) => {
      const cells = yearHeatmapCells({}, local(now));
      expect(cells[0].key).toBe(firstSunday);
      const labels = monthLabels(cells, dateTexts("en").shortMonth);
      expect(labels).toHaveLength(53);
      const labelled = labels.flatMap((label, week) => (label ? [[week, label, cells[week * 7].key]] : []));
      // Twelve or thirteen months begin inside 53 weeks; each label sits over its month's first Sunday.
      expect(labelled.length).toBeGreaterThanOrEqual(12);
      for (const [, label, key] of labelled) {
        const sunday = local(key as string);
        expect(sunday.getDate()).toBeLessThanOrEqual(7);
        expect(label).toBe(dateTexts("en").shortMonth(sunday));
      }
      const blanks = labels.flatMap((label, week) => (label ? [] : [cells[week * 7].date.getDate()]));
      expect(blanks.every((date) => date > 7)).toBe(true);
    });
  });
});

describe("weekBars", () => {
  const week = (...minutes: number[]): DayEntry[] => minutes.map((m) => ({ date: new Date(), seconds: m * 60, pages: [] }));
  it.each([
    ["no day above the goal: scaled to the goal; an empty day still shows 2 %", week(0, 15, 30, 0, 0, 0, 3), 30, [2, 50, 100, 2, 2, 2, 10]],
    ["a day above the goal sets the scale", week(60, 30, 0, 0, 0, 0, 15), 30, [100, 50, 2, 2, 2, 2, 25]],
  ])("%s", (_name, days, goal, percents) => {
    expect(weekBars(days, goal).map((b) => b.percent)).toEqual(percents);
  });

  it("shows whole minutes", () => {
    expect(weekBars([{ date: new Date(), seconds: 119, pages: [] }], 30)[0].minutes).toBe(1);
  });
});

describe("parseYearGoal", () => {
  it.each([
    ["2.6", 3],
    ["2.5", 3],
    ["12", 12],
    ["-4", 0],
    ["5000", 1000],
    ["", 0],
    ["  ", 0],
    ["abc", 0],
    ["1e3", 1000],
  ])("%j stores %i", (typed, stored) => {
    expect(parseYearGoal(typed)).toBe(stored);
  });
});

describe("booksBeingRead", () => {
  const reading = (n: number, opened: string): Book => ({
    ...makeBook({ title: `B${n}`, hash: String(n).padEnd(64, "0"), size: 1, pageCount: 9 }),
    status: "reading",
    lastOpenedAt: opened,
  });
  it("lists the five opened most recently of six, newest first, and only books being read", () => {
    const books = [
      reading(1, "2025-01-01T10:00:00.000Z"),
      reading(2, "2025-03-01T10:00:00.000Z"),
      { ...reading(7, "2025-12-01T10:00:00.000Z"), status: "finished" as const },
      reading(3, "2025-02-01T10:00:00.000Z"),
      reading(4, ""),
      reading(5, "2025-05-01T10:00:00.000Z"),
      reading(6, "2025-04-01T10:00:00.000Z"),
    ];
    expect(booksBeingRead(books).map((b) => b.title)).toEqual(["B5", "B6", "B2", "B3", "B1"]);
  });
});

inEachTimeZone(() => {
  describe("yearStatus", () => {
    it.each([
      ["goal reached", 12, 12, "2025-03-01 12:00", { key: "yearDone" }],
      ["above the goal", 14, 12, "2025-03-01 12:00", { key: "yearDone" }],
      ["behind", 3, 12, "2025-07-01 12:00", { key: "yearBehind", count: 2 }],
      ["ahead", 4, 12, "2025-02-01 12:00", { key: "yearAhead", count: 3 }],
      ["on schedule", 4, 12, "2025-06-01 12:00", { key: "yearOnTrack" }],
    ])("%s", (_name, finished, goal, now, status) => {
      expect(yearStatus(finished, goal, local(now))).toEqual(status);
    });
  });
});
