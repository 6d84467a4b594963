// @vitest-environment jsdom
// The reading clock: time counts only while a book is active and the page is visible and focused;
// every step and every visibility change or page hide flushes, and a failed flush changes nothing.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { readingStep, startReadingClock, type ReadingClockStore } from "./readingClock";

function fakeStore(activeId: string | null, flushFails = false) {
  const ticks: number[] = [];
  let flushes = 0;
  const store: ReadingClockStore = {
    activeId,
    tick: (seconds) => void ticks.push(seconds),
    flush: () => {
      flushes += 1;
      return flushFails ? Promise.reject(new Error("disk full")) : Promise.resolve();
    },
  };
  return { store, ticks, flushes: () => flushes };
}

describe("readingStep", () => {
  it.each([
    ["active, visible and focused counts five seconds", "b1", false, true, [5]],
    ["no active book counts nothing", null, false, true, []],
    ["a hidden page counts nothing", "b1", true, true, []],
    ["another application in front counts nothing", "b1", false, false, []],
  ])("%s and still flushes", async (_name, activeId, hidden, focused, ticks) => {
    const { store, ticks: counted, flushes } = fakeStore(activeId);
    await readingStep(store, { hidden, hasFocus: () => focused });
    expect(counted).toEqual(ticks);
    expect(flushes()).toBe(1);
  });

  it("swallows a failed flush", async () => {
    const { store } = fakeStore("b1", true);
    await expect(readingStep(store, { hidden: false, hasFocus: () => true })).resolves.toBeUndefined();
  });
});

describe("startReadingClock", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("steps every 5,000 ms, reading the store afresh each time", () => {
    const first = fakeStore("b1");
    const second = fakeStore(null);
    let current = first.store;
    const stop = startReadingClock({ store: () => current });
    vi.advanceTimersByTime(4999);
    expect(first.ticks).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(first.ticks).toEqual([5]);
    current = second.store;
    vi.advanceTimersByTime(5000);
    expect(second.ticks).toEqual([]);
    expect(second.flushes()).toBe(1);
    stop();
  });

  it("flushes on visibility changes and page hide, and stops all of it", () => {
    const { store, flushes } = fakeStore("b1", true);
    const stop = startReadingClock({ store: () => store });
    document.dispatchEvent(new Event("visibilitychange"));
    window.dispatchEvent(new Event("pagehide"));
    expect(flushes()).toBe(2);
    stop();
    document.dispatchEvent(new Event("visibilitychange"));
    window.dispatchEvent(new Event("pagehide"));
    vi.advanceTimersByTime(20_000);
    expect(flushes()).toBe(2);
  });
});
