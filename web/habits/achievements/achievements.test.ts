// The achievements measured from the statistics and the library, and their texts.
import { describe, expect, it } from "vitest";
import { dayKey } from "../../core/ids";
import { translator } from "../../core/i18n/i18n";
import { makeBook, type Book, type Stats } from "../../core/records";
import { addDays } from "../stats/calendar";
import { achievementText, computeAchievements } from "./achievements";

const now = new Date(2025, 5, 15, 12, 0);
const run = (count: number, end: Date, seconds = 120): Stats =>
  Object.fromEntries(Array.from({ length: count }, (_, i) => [dayKey(addDays(end, -i)), { seconds, pages: [] }]));

const finishedOn = (date: Date): Book => ({
  ...makeBook({ title: "K", hash: "d".repeat(64), size: 1, pageCount: 9 }),
  status: "finished",
  finishedAt: date.toISOString(),
});

describe("computeAchievements", () => {
  it.each<[string, Stats, Book[], number, Record<string, [number, number, boolean]>]>([
    ["nothing yet: the seven fixed rows, no yearly row", {}, [], 0, {
      streak7: [0, 7, false], streak30: [0, 30, false], streak100: [0, 100, false], firstBook: [0, 1, false],
      books10: [0, 10, false], hours10: [0, 10, false], hours100: [0, 100, false],
    }],
    ["the longest streak counts even when it ran last year; current values stop at the target", run(31, new Date(2024, 6, 1)), [], 0, {
      streak7: [7, 7, true], streak30: [30, 30, true], streak100: [31, 100, false],
    }],
    ["hours are whole hours rounded down", { "2025-06-01": { seconds: 35_999, pages: [] } }, [], 0, {
      hours10: [9, 10, false],
    }],
    ["finished books of every year count; the yearly row counts this year's against the goal", {},
      [finishedOn(new Date(2024, 3, 1)), finishedOn(new Date(2025, 0, 1, 0, 30)), finishedOn(new Date(2025, 4, 2))], 3, {
        firstBook: [1, 1, true], books10: [3, 10, false], "yearGoal:2025": [2, 3, false],
      }],
  ])("%s", (_name, stats, books, yearGoal, expected) => {
    const list = computeAchievements(stats, books, yearGoal, now);
    const ids = ["streak7", "streak30", "streak100", "firstBook", "books10", "hours10", "hours100"];
    expect(list.map((a) => a.id)).toEqual(yearGoal > 0 ? [...ids, "yearGoal:2025"] : ids);
    for (const [id, [current, target, earned]] of Object.entries(expected)) {
      expect(list.find((a) => a.id === id), id).toMatchObject({ current, target, earned });
    }
    expect(list.find((a) => a.kind === "yearGoal")?.name ?? "yearGoal").toBe("yearGoal");
  });
});

describe("achievementText", () => {
  it.each([
    ["en", "streak30", "A month of reading", "Read 30 days in a row"],
    ["en", "yearGoal:2025", "Yearly challenge", "Read 12 books this year"],
    ["ug", "books10", "ئون كىتاب", "10 كىتاب ئوقۇپ تۈگىتىڭ"],
    ["tr", "firstBook", undefined, undefined],
  ] as const)("%s %s", async (language, id, name, description) => {
    await translator.changeLanguage(language);
    const item = computeAchievements({}, [], 12, now).find((a) => a.id === id)!;
    const text = achievementText(translator.t, item);
    if (name) expect(text).toEqual({ name, description });
    else expect(text.name).not.toMatch(/^ach_/);
    await translator.changeLanguage("ug");
  });
});
