// The reminder's words in each situation (minutes read, a streak, nothing yet), the one-minute
// plural, whole minutes for a fractional goal, and the saying of the day by language.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { translator } from "../../core/i18n/i18n";
import type { Preferences, Stats } from "../../core/records";
import { builtInQuotes } from "./builtInQuotes";
import { dailyQuote } from "./dailyQuote";
import { reminderMessage, reminderNotificationBody } from "./reminderMessage";
import { defaultReminder } from "./reminderSettings";

const now = new Date(2026, 2, 4, 20, 5);
const day = (seconds: number) => ({ seconds, pages: [] });
const prefs = (fields: Partial<Preferences> = {}) => ({ language: "en" as const, goal: 30, ...fields });

beforeAll(() => translator.changeLanguage("en"));
afterAll(() => translator.changeLanguage("ug"));

describe("reminderMessage body", () => {
  it.each<[string, Partial<Preferences>, Stats, string]>([
    ["minutes read today", {}, { "2026-03-04": day(600) }, "You read 10 minutes today; 20 minutes to go."],
    ["one minute to go reads in the singular", {}, { "2026-03-04": day(29 * 60) }, "You read 29 minutes today; 1 minute to go."],
    ["goal already met still leaves one minute", {}, { "2026-03-04": day(40 * 60) }, "You read 40 minutes today; 1 minute to go."],
    ["a fractional goal shows whole minutes, rounded up", { goal: 22.5 }, { "2026-03-04": day(600) },
      "You read 10 minutes today; 13 minutes to go."],
    ["half a minute read is no minute yet", {}, { "2026-03-04": day(30) }, "Let's start today's 30-minute reading goal."],
    ["a streak that ran until yesterday", {}, { "2026-03-03": day(600), "2026-03-02": day(600) },
      "You have read 2 days in a row — keep it going today!"],
    ["a one-day streak in the singular", {}, { "2026-03-03": day(600) }, "You have read 1 day in a row — keep it going today!"],
    ["nothing read", {}, {}, "Let's start today's 30-minute reading goal."],
    ["a fractional goal to start", { goal: 22.5 }, {}, "Let's start today's 23-minute reading goal."],
  ])("%s", (_name, fields, stats, body) => {
    const message = reminderMessage(translator.t, prefs({ ...fields, reminder: { ...defaultReminder, quote: false } }), stats, now);
    expect(message).toEqual({ title: "Time to read 📖", body });
  });
});

describe("reminderMessage saying", () => {
  it.each<[string, Partial<Preferences>, string | undefined]>([
    ["Uyghur with the built-in sayings", { language: "ug" }, dailyQuote(now, [], true)],
    ["English uses only the reader's sayings", { language: "en", quotes: ["Read slowly."] }, "Read slowly."],
    ["English without sayings of one's own has none", { language: "en" }, undefined],
    ["no reminder settings stored: the default adds a saying", { language: "ug", reminder: undefined }, dailyQuote(now)],
    ["sayings switched off", { language: "ug", reminder: { ...defaultReminder, quote: false } }, undefined],
  ])("%s", (_name, fields, quote) => {
    const message = reminderMessage(translator.t, prefs(fields), {}, now);
    expect(message.quote).toBe(quote);
    expect(reminderNotificationBody(message)).toBe(quote === undefined ? message.body : `${message.body}\n${quote}`);
  });
});

describe("dailyQuote", () => {
  it("changes at local midnight and walks the list day by day", () => {
    const list = ["a", "b", "c"];
    const today = dailyQuote(new Date(2026, 2, 4, 0, 0), list, false);
    expect(dailyQuote(new Date(2026, 2, 4, 23, 59), list, false)).toBe(today);
    const tomorrow = dailyQuote(new Date(2026, 2, 5, 0, 0), list, false);
    expect(list.indexOf(tomorrow!)).toBe((list.indexOf(today!) + 1) % 3);
  });

  it("counts whole days since 1970 over the built-ins followed by the reader's sayings", () => {
    // 2026-03-04 is day 20,516 since 1970-01-01; 20,516 mod 29 = 13.
    expect(dailyQuote(now, ["mine"], true)).toBe(builtInQuotes[13]);
    expect(dailyQuote(new Date(2026, 2, 19), ["mine"], true), "day 20,531: index 28").toBe("mine");
  });

  it("gives nothing for an empty list", () => {
    expect(dailyQuote(now, [], false)).toBeUndefined();
  });
});

describe("builtInQuotes", () => {
  it("are 28 different Uyghur sayings of 22 to 63 characters", () => {
    expect(builtInQuotes).toHaveLength(28);
    expect(new Set(builtInQuotes).size).toBe(28);
    for (const quote of builtInQuotes) {
      expect(quote.length, quote).toBeGreaterThanOrEqual(22);
      expect(quote.length, quote).toBeLessThanOrEqual(63);
      expect(quote, "Arabic script, no Latin letters").toMatch(/^[\u0600-\u06ff\s،؛؟.!—-]+$/);
    }
  });
});
