// @vitest-environment jsdom
// The check loop on a fake clock: nothing before the store has loaded or while no reminder is set,
// a check as soon as it loads and every 20 s after, the goal read from today's seconds, and a
// reminder that comes due over an open book in the focused window taken as read for the day.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { create } from "zustand";
import { defaultPreferences, type Preferences, type Stats } from "../../core/records";
import { useAppStore } from "../../core/store";
import { runReminderCheck } from "./reminderLoop";
import { LAST_FIRED_KEY } from "./reminderSchedule";
import { defaultReminder } from "./reminderSettings";

interface LoopState {
  ready: boolean;
  activeId: string | null;
  preferences: Preferences;
  stats: Stats;
}

const on = { ...defaultReminder, enabled: true, time: "20:00" };

function loopStore(fields: Partial<LoopState> = {}) {
  return create<LoopState>()(() => ({
    ready: true,
    activeId: null,
    preferences: { ...defaultPreferences, reminder: on },
    stats: {},
    ...fields,
  })) as unknown as typeof useAppStore;
}

const visible = { hidden: false, hasFocus: () => true };

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 2, 4, 19, 59, 50));
});
afterEach(() => vi.useRealTimers());

describe("runReminderCheck", () => {
  it("checks at once and every 20 seconds, firing once the time is reached", () => {
    const fire = vi.fn();
    const stop = runReminderCheck(fire, { store: loopStore(), doc: visible });
    expect(fire).not.toHaveBeenCalled();
    vi.advanceTimersByTime(20_000);
    expect(fire).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(60_000);
    expect(fire, "once a day").toHaveBeenCalledTimes(1);
    stop();
  });

  it("waits for the store to load, then checks at once", () => {
    vi.setSystemTime(new Date(2026, 2, 4, 21));
    const store = loopStore({ ready: false });
    const fire = vi.fn();
    const stop = runReminderCheck(fire, { store, doc: visible });
    expect(fire).not.toHaveBeenCalled();
    store.setState({ ready: true });
    expect(fire).toHaveBeenCalledTimes(1);
    stop();
  });

  it.each<[string, Partial<LoopState>, boolean]>([
    ["no reminder settings stored", { preferences: { ...defaultPreferences } }, false],
    ["goal met today", { stats: { "2026-03-04": { seconds: 30 * 60, pages: [] } } }, false],
    ["a second short of the goal", { stats: { "2026-03-04": { seconds: 30 * 60 - 1, pages: [] } } }, true],
    ["a book open in the focused, visible window", { activeId: "b1" }, false],
  ])("%s", (_name, fields, fires) => {
    vi.setSystemTime(new Date(2026, 2, 4, 21));
    const fire = vi.fn();
    const stop = runReminderCheck(fire, { store: loopStore(fields), doc: visible });
    expect(fire).toHaveBeenCalledTimes(fires ? 1 : 0);
    stop();
  });

  it.each([
    ["hidden", { hidden: true, hasFocus: () => false }],
    ["without the focus", { hidden: false, hasFocus: () => false }],
  ])("a book open in a %s window does not keep the reminder away", (_name, doc) => {
    vi.setSystemTime(new Date(2026, 2, 4, 21));
    const fire = vi.fn();
    runReminderCheck(fire, { store: loopStore({ activeId: "b1" }), doc })();
    expect(fire).toHaveBeenCalledTimes(1);
  });

  it("takes a reminder over an open book as read for the day", () => {
    vi.setSystemTime(new Date(2026, 2, 4, 21));
    const store = loopStore({ activeId: "b1" });
    const fire = vi.fn();
    const stop = runReminderCheck(fire, { store, doc: visible });
    expect(localStorage.getItem(LAST_FIRED_KEY)).toBe("2026-03-04");
    store.setState({ activeId: null });
    vi.advanceTimersByTime(40_000);
    expect(fire).not.toHaveBeenCalled();
    stop();
  });

  it("stops checking when stopped", () => {
    const fire = vi.fn();
    runReminderCheck(fire, { store: loopStore(), doc: visible })();
    vi.advanceTimersByTime(60_000);
    expect(fire).not.toHaveBeenCalled();
  });
});
