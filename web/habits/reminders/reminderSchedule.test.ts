// @vitest-environment jsdom
// When the reminder comes due: the time today (an unreadable time is the default), the due table,
// the firing once a day, the snooze across midnight on a fake clock, and the re-arming after a change.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  checkReminder,
  isReminderDue,
  LAST_FIRED_KEY,
  rearmReminder,
  reminderTimeToday,
  snoozeReminder,
  SNOOZE_UNTIL_KEY,
} from "./reminderSchedule";
import { defaultReminder, type ReminderSettings } from "./reminderSettings";

// 2026-03-04 is a Wednesday (weekday 3).
const at = (day: number, hours: number, minutes = 0) => new Date(2026, 2, day, hours, minutes);
const settings = (fields: Partial<ReminderSettings> = {}): ReminderSettings => ({
  ...defaultReminder,
  enabled: true,
  ...fields,
});

beforeEach(() => localStorage.clear());
afterEach(() => vi.useRealTimers());

describe("reminderTimeToday", () => {
  it.each([
    ["a valid time", "21:30", [21, 30]],
    ["midnight", "00:00", [0, 0]],
    ["the last minute", "23:59", [23, 59]],
    ["an hour past 23 counts as the default time", "25:00", [20, 0]],
    ["minutes past 59 count as the default time", "07:60", [20, 0]],
    ["one-digit hour counts as the default time", "7:30", [20, 0]],
    ["letters count as the default time", "ab:cd", [20, 0]],
    ["an empty time counts as the default time", "", [20, 0]],
  ])("%s", (_name, time, [hours, minutes]) => {
    expect(reminderTimeToday({ time }, at(4, 9))).toEqual(at(4, hours, minutes));
  });
});

describe("isReminderDue", () => {
  const wednesday = "2026-03-04";
  it.each([
    ["time reached on a chosen day", settings(), at(4, 20), undefined, undefined, false, true],
    ["a minute before the time", settings(), at(4, 19, 59), undefined, undefined, false, false],
    ["switched off", settings({ enabled: false }), at(4, 21), undefined, undefined, false, false],
    ["goal met", settings(), at(4, 21), undefined, undefined, true, false],
    ["already fired today", settings(), at(4, 21), wednesday, undefined, false, false],
    ["fired yesterday", settings(), at(4, 21), "2026-03-03", undefined, false, true],
    ["weekday not chosen", settings({ days: [0, 6] }), at(4, 21), undefined, undefined, false, false],
    ["no weekdays", settings({ days: [] }), at(4, 21), undefined, undefined, false, false],
    ["a stored 25:00 still fires at the default time", settings({ time: "25:00" }), at(4, 20), undefined, undefined, false, true],
    ["snooze ending today, reached, whatever lastFired", settings(), at(4, 20, 10), wednesday, at(4, 20, 10).getTime(), false, true],
    ["snooze ending today, not yet reached", settings(), at(4, 21), undefined, at(4, 21, 5).getTime(), false, false],
    ["snooze today ignores weekdays and time", settings({ days: [], time: "23:00" }), at(4, 8), wednesday, at(4, 8).getTime(), false, true],
    ["snooze today still needs the reminder on", settings({ enabled: false }), at(4, 8), undefined, at(4, 8).getTime(), false, false],
    ["snooze today still needs the goal unmet", settings(), at(4, 8), undefined, at(4, 8).getTime(), true, false],
    ["a snooze that ended yesterday is ignored", settings(), at(4, 21), wednesday, at(3, 23).getTime(), false, false],
  ])("%s", (_name, reminder, now, lastFired, snoozeUntil, goalMet, due) => {
    expect(isReminderDue(reminder, now, lastFired, snoozeUntil, goalMet)).toBe(due);
  });
});

describe("checkReminder", () => {
  it("records the firing, so the reminder comes once a day", () => {
    expect(checkReminder(settings(), false, at(4, 20, 1))).toBe(true);
    expect(localStorage.getItem(LAST_FIRED_KEY)).toBe("2026-03-04");
    expect(checkReminder(settings(), false, at(4, 22))).toBe(false);
    expect(checkReminder(settings(), false, at(5, 20))).toBe(true);
  });

  it("leaves the day unfired while the goal is met, so a raised goal can still bring it", () => {
    expect(checkReminder(settings(), true, at(4, 20, 1))).toBe(false);
    expect(localStorage.getItem(LAST_FIRED_KEY)).toBeNull();
    expect(checkReminder(settings(), false, at(4, 21))).toBe(true);
  });

  it.each([
    ["empty", ""],
    ["zero", "0"],
    ["not a number", "soon"],
  ])("takes a stored snooze that is %s for none", (_name, stored) => {
    localStorage.setItem(LAST_FIRED_KEY, "2026-03-04");
    localStorage.setItem(SNOOZE_UNTIL_KEY, stored);
    expect(checkReminder(settings(), false, at(4, 21))).toBe(false);
  });

  it("keeps working when local storage throws", () => {
    const getItem = vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    try {
      expect(checkReminder(settings(), false, at(4, 21))).toBe(true);
    } finally {
      getItem.mockRestore();
      setItem.mockRestore();
    }
  });
});

describe("snooze on a fake clock", () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ["Date"] }));

  it("comes back ten minutes later the same day, and not again after that", () => {
    vi.setSystemTime(at(4, 20));
    expect(checkReminder(settings(), false)).toBe(true);
    snoozeReminder(10);
    vi.setSystemTime(at(4, 20, 9));
    expect(checkReminder(settings(), false)).toBe(false);
    vi.setSystemTime(at(4, 20, 10));
    expect(checkReminder(settings(), false)).toBe(true);
    expect(localStorage.getItem(SNOOZE_UNTIL_KEY)).toBeNull();
    vi.setSystemTime(at(4, 23));
    expect(checkReminder(settings(), false)).toBe(false);
  });

  it("snoozed at 23:55, it fires at 00:05 whatever the next day's weekday and time, then not again that day", () => {
    const reminder = settings({ days: [3], time: "23:50" });
    vi.setSystemTime(at(4, 23, 55));
    expect(checkReminder(reminder, false)).toBe(true);
    snoozeReminder(10);
    expect(Number(localStorage.getItem(SNOOZE_UNTIL_KEY))).toBe(at(5, 0, 5).getTime());
    vi.setSystemTime(at(5, 0, 4));
    expect(checkReminder(reminder, false)).toBe(false);
    vi.setSystemTime(at(5, 0, 5));
    expect(checkReminder(reminder, false), "a Thursday, not a chosen day").toBe(true);
    const everyDay = settings({ time: "23:50" });
    vi.setSystemTime(at(5, 23, 55));
    expect(checkReminder(everyDay, false), "already fired that day").toBe(false);
  });

  it("with no weekdays chosen, the test banner's snooze still brings it back", () => {
    const reminder = settings({ days: [] });
    vi.setSystemTime(at(4, 12));
    snoozeReminder(10);
    vi.setSystemTime(at(4, 12, 10));
    expect(checkReminder(reminder, false)).toBe(true);
    vi.setSystemTime(at(4, 12, 30));
    expect(checkReminder(reminder, false)).toBe(false);
  });
});

describe("rearmReminder", () => {
  type Check = [day: number, hours: number, minutes: number, due: boolean];
  it.each<[string, ReminderSettings, Date, string | undefined, Check[]]>([
    ["switched on at 21:00 for 20:00: not today, tomorrow at 20:00", settings(), at(4, 21), undefined,
      [[4, 21, 0, false], [5, 19, 59, false], [5, 20, 0, true]]],
    ["time moved to 21:30 at 21:00 after a firing at 20:00: fires at 21:30", settings({ time: "21:30" }), at(4, 21),
      "2026-03-04", [[4, 21, 29, false], [4, 21, 30, true]]],
    ["a change forgets a running snooze", settings({ time: "08:00" }), at(4, 12), undefined, [[4, 12, 10, false]]],
  ])("%s", (_name, reminder, changedAt, firedBefore, checks) => {
    if (firedBefore) localStorage.setItem(LAST_FIRED_KEY, firedBefore);
    snoozeReminder(10, changedAt);
    rearmReminder(reminder, changedAt);
    expect(localStorage.getItem(SNOOZE_UNTIL_KEY)).toBeNull();
    for (const [day, hours, minutes, due] of checks) {
      expect(checkReminder(reminder, false, at(day, hours, minutes)), `${day} ${hours}:${minutes}`).toBe(due);
    }
  });
});
