// Day numbers against the local calendar in two time zones: every day of several years, leap days,
// daylight-saving changes and texts that name no day.
import { describe, expect, it } from "vitest";
import { dayKey } from "../../core/ids";
import { inEachTimeZone } from "../testing/timeZones";
import { dayFromKey, dayKeyOfNumber, dayNumber, dayNumberOfKey } from "./calendar";

inEachTimeZone(() => {
  describe("day numbers", () => {
    it("follow the local calendar one day at a time from 1999 to 2031, at any hour", () => {
      const wrong: string[] = [];
      let expected = dayNumber(new Date(1999, 0, 1, 12));
      for (let date = new Date(1999, 0, 1); date.getFullYear() < 2031; date = new Date(date.getFullYear(), date.getMonth(), date.getDate() + 1)) {
        const key = dayKey(date);
        const late = new Date(date.getFullYear(), date.getMonth(), date.getDate(), 23, 59);
        if (dayNumber(date) !== expected || dayNumber(late) !== expected || dayKeyOfNumber(expected) !== key || dayNumberOfKey(key) !== expected) {
          wrong.push(key);
        }
        expected += 1;
      }
      expect(wrong).toEqual([]);
      expect(dayNumber(new Date(1970, 0, 1))).toBe(0);
    });

    it.each([
      ["2024-02-29", true],
      ["2023-02-29", false],
      ["2024-04-31", false],
      ["2024-13-01", false],
      ["2024-00-10", false],
      ["2024-1-01", false],
      ["2024/01/01", false],
      ["abcd-ef-gh", false],
    ])("%s names a day: %s", (key, valid) => {
      expect(dayNumberOfKey(key) !== undefined).toBe(valid);
      expect(dayFromKey(key) !== undefined).toBe(valid);
    });

    it("gives the local midnight of a key's day", () => {
      const date = dayFromKey("2024-03-10")!;
      expect([date.getFullYear(), date.getMonth(), date.getDate(), date.getHours()]).toEqual([2024, 2, 10, 0]);
    });
  });
});
