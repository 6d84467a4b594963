// The preview's timing: one draw 120 ms after the last change, and no stale canvas shown.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPreviewScheduler } from "./previewScheduler";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("preview scheduling", () => {
  it("draws once, 120 ms after the last of many quick changes", async () => {
    const shown: string[] = [];
    const draws: string[] = [];
    const scheduler = createPreviewScheduler<string>((canvas) => shown.push(canvas));
    for (const text of ["a", "ab", "abc", "abcd"]) {
      scheduler.schedule(async () => (draws.push(text), text));
      await vi.advanceTimersByTimeAsync(80);
    }
    expect(draws).toEqual([]);
    await vi.advanceTimersByTimeAsync(39);
    expect(draws).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(draws).toEqual(["abcd"]);
    expect(shown).toEqual(["abcd"]);
  });

  it("throws away a draw begun before a newer change", async () => {
    const shown: string[] = [];
    const scheduler = createPreviewScheduler<string>((canvas) => shown.push(canvas));
    let finishSlow: (value: string) => void = () => {};
    scheduler.schedule(() => new Promise<string>((resolve) => (finishSlow = resolve)));
    await vi.advanceTimersByTimeAsync(120);
    scheduler.schedule(async () => "new");
    finishSlow("old");
    await vi.advanceTimersByTimeAsync(120);
    expect(shown).toEqual(["new"]);
  });

  it("shows nothing after it is cancelled, and ignores a failed draw", async () => {
    const show = vi.fn();
    const scheduler = createPreviewScheduler<string>(show);
    scheduler.schedule(async () => {
      throw new Error("no canvas");
    });
    await vi.advanceTimersByTimeAsync(120);
    scheduler.schedule(async () => "late");
    scheduler.cancel();
    await vi.advanceTimersByTimeAsync(500);
    expect(show).not.toHaveBeenCalled();
  });
});
