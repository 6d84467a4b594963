// The year summary's figures from the statistics and the library.
import { describe, expect, it } from "vitest";
import { makeBook, type Book, type Stats } from "../core/records";
import { inEachTimeZone, local } from "../habits/testing/timeZones";
import { yearSummaryFigures, makeYearSummaryDesign } from "./yearSummary";

const now = new Date(2025, 5, 15, 12);

function book(status: Book["status"], finishedAt?: string): Book {
  return { ...makeBook({ title: "B", hash: "h", size: 1, pageCount: 10 }), status, ...(finishedAt ? { finishedAt } : {}) };
}

describe("yearSummaryFigures", () => {
  it("counts only this year's days, rounds the minutes and counts reading days", () => {
    const stats: Stats = {
      "2025-01-02": { seconds: 1000, pages: ["a:1", "a:2"] },
      "2025-01-03": { seconds: 30, pages: [] },
      "2025-01-04": { seconds: 0, pages: ["a:3"] },
      "2025-01-05": { seconds: 60, pages: [] },
      "2024-12-31": { seconds: 99999, pages: ["a:9"] },
    };
    expect(yearSummaryFigures(stats, [], now)).toEqual({ year: 2025, books: 0, minutes: 18, longest: 2, pages: 3, days: 3 });
  });

  it("a year with 30 minutes read has 30 minutes", () => {
    expect(yearSummaryFigures({ "2025-03-01": { seconds: 1800, pages: [] } }, [], now).minutes).toBe(30);
  });

  it("takes the longest streak from every recorded day, also an earlier year", () => {
    const stats: Stats = {};
    for (let day = 1; day <= 9; day++) stats[`2024-03-0${day}`] = { seconds: 120, pages: [] };
    stats["2025-02-01"] = { seconds: 120, pages: [] };
    expect(yearSummaryFigures(stats, [], now).longest).toBe(9);
  });

  it("counts books finished this year only", () => {
    const books = [
      book("finished", "2025-02-01T10:00:00.000Z"),
      book("finished", "2024-12-30T10:00:00.000Z"),
      book("finished"),
      book("reading", "2025-02-01T10:00:00.000Z"),
    ];
    expect(yearSummaryFigures({}, books, now).books).toBe(1);
  });

  inEachTimeZone(() => {
    it("counts a book finished at 00:30 on 1 January for the new year, and one at 23:30 on 31 December for the old", () => {
      const books = [book("finished", local("2025-01-01 00:30").toISOString()), book("finished", local("2024-12-31 23:30").toISOString())];
      expect(yearSummaryFigures({}, books, local("2025-06-15 12:00")).books).toBe(1);
      expect(yearSummaryFigures({}, books, local("2024-06-15 12:00")).books).toBe(1);
    });
  });

  it("makes an unstored summary design headed by the given text", () => {
    const design = makeYearSummaryDesign({}, [], "My reading year", now);
    expect(design).toMatchObject({ kind: "summary", text: "", title: "My reading year", author: "", ratio: "story" });
    expect(design.summary).toEqual({ year: 2025, books: 0, minutes: 0, longest: 0, pages: 0, days: 0 });
  });
});
