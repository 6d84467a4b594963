// The focus timer's clock driven by a fake wall clock: phases end at their deadline however late
// the ticks come, pausing keeps the time left exactly, and the display texts.
import { describe, expect, it } from "vitest";
import type { TimerPhase } from "../../core/shell/slots";
import {
  clockText, initialTimer, resetTimer, ringOffset, tickInterval, tickTimer, toggleTimer, type TimerState,
} from "./timerClock";

const presets = { work: 25, rest: 5 };
const minute = 60_000;

/** A timer whose ticks come every `step` ms of a fake clock from `from` until `until`. */
function runTicks(state: TimerState, from: number, until: number, step = tickInterval, settings = presets) {
  const ended: { phase: TimerPhase; at: number }[] = [];
  let current = state;
  for (let now = from + step; now <= until; now += step) {
    const result = tickTimer(current, now, settings);
    current = result.state;
    if (result.ended) ended.push({ phase: result.ended, at: now });
  }
  return { state: current, ended };
}

describe("phases against the deadline", () => {
  it("a 25-minute reading phase ends into a running 5-minute break, whose end stops at 25:00", () => {
    const start = 1_000_000;
    const { state: running, startedWork } = toggleTimer(initialTimer(presets), start);
    expect(startedWork).toBe(true);
    const work = runTicks(running, start, start + 25 * minute);
    expect(work.ended).toEqual([{ phase: "work", at: start + 25 * minute }]);
    expect(work.state).toEqual({ phase: "rest", deadline: start + 30 * minute, remaining: 5 * minute, completed: 1 });

    const rest = runTicks(work.state, start + 25 * minute, start + 31 * minute);
    expect(rest.ended).toEqual([{ phase: "rest", at: start + 30 * minute }]);
    expect(rest.state).toEqual({ phase: "work", deadline: null, remaining: 25 * minute, completed: 1 });
    expect(clockText(rest.state.remaining)).toBe("25:00");
  });

  it.each([
    ["ticks every 500 ms", 500],
    ["ticks held back to once a minute", minute],
    ["ticks at an odd 7,777 ms", 7_777],
  ])("with %s the phase ends at the first tick past its deadline, never later", (_name, step) => {
    const start = 0;
    const { state } = toggleTimer(initialTimer(presets), start);
    const { ended } = runTicks(state, start, start + 26 * minute, step);
    const first = Math.ceil((25 * minute) / step) * step;
    expect(ended[0]).toEqual({ phase: "work", at: first });
  });

  it("a sleep past the deadline ends the phase at the first tick after it, and the break runs from then", () => {
    const start = 5_000;
    const { state } = toggleTimer(initialTimer(presets), start);
    const before = tickTimer(state, start + 10 * minute, presets).state;
    expect(before.remaining).toBe(15 * minute);
    const woke = start + 3 * 60 * minute;
    const result = tickTimer(before, woke, presets);
    expect(result.ended).toBe("work");
    expect(result.state).toMatchObject({ phase: "rest", deadline: woke + 5 * minute, remaining: 5 * minute, completed: 1 });
    // One ending per phase: the next tick counts the break down.
    const next = tickTimer(result.state, woke + tickInterval, presets);
    expect(next.ended).toBeUndefined();
    expect(next.state.remaining).toBe(5 * minute - tickInterval);
  });

  it("a stopped timer ignores ticks", () => {
    const stopped = initialTimer(presets);
    expect(tickTimer(stopped, 99 * minute, presets)).toEqual({ state: stopped });
  });
});

describe("pause, resume and reset", () => {
  it("pausing with 754,400 ms left shows 12:35 and resuming continues from exactly that", () => {
    const start = 10_000;
    let state = toggleTimer(initialTimer(presets), start).state;
    const pausedAt = start + 25 * minute - 754_400;
    const paused = toggleTimer(tickTimer(state, pausedAt - 300, presets).state, pausedAt);
    expect(paused.startedWork).toBe(false);
    expect(paused.state).toMatchObject({ deadline: null, remaining: 754_400 });
    expect(clockText(paused.state.remaining)).toBe("12:35");
    // Time passing while paused changes nothing.
    expect(tickTimer(paused.state, pausedAt + 60 * minute, presets).state).toBe(paused.state);
    const resumedAt = pausedAt + 60 * minute;
    state = toggleTimer(paused.state, resumedAt).state;
    expect(state.deadline).toBe(resumedAt + 754_400);
    expect(tickTimer(state, resumedAt + 754_399, presets).state.remaining).toBe(1);
    expect(tickTimer(state, resumedAt + 754_400, presets).ended).toBe("work");
  });

  it("a pause past the deadline keeps no negative time", () => {
    const state = toggleTimer(initialTimer(presets), 0).state;
    expect(toggleTimer(state, 26 * minute).state.remaining).toBe(0);
  });

  it("starting a reading phase switches focus on; resuming a break does not", () => {
    const rest: TimerState = { phase: "rest", deadline: null, remaining: 3 * minute, completed: 1 };
    expect(toggleTimer(rest, 0).startedWork).toBe(false);
    expect(toggleTimer(initialTimer(presets), 0).startedWork).toBe(true);
  });

  it("reset returns to a stopped reading phase at full length and keeps the completed count", () => {
    const rest: TimerState = { phase: "rest", deadline: 4 * minute, remaining: 2 * minute, completed: 3 };
    expect(resetTimer(rest, { work: 45, rest: 10 })).toEqual({ phase: "work", deadline: null, remaining: 45 * minute, completed: 3 });
  });

  it("a 180/60 timer from a backup runs its reading phase 180 minutes and its break 60", () => {
    const long = { work: 180, rest: 60 };
    const { state } = toggleTimer(initialTimer(long), 0);
    expect(clockText(state.remaining)).toBe("180:00");
    const work = runTicks(state, 0, 180 * minute, minute, long);
    expect(work.ended).toEqual([{ phase: "work", at: 180 * minute }]);
    expect(work.state.deadline).toBe(240 * minute);
  });
});

describe("display", () => {
  it.each([
    [25 * minute, "25:00"],
    [180 * minute, "180:00"],
    [754_400, "12:35"],
    [59_001, "01:00"],
    [999, "00:01"],
    [0, "00:00"],
    [-4_000, "00:00"],
  ])("%d ms left shows %s", (remaining, text) => {
    expect(clockText(remaining)).toBe(text);
  });

  it.each([
    ["full phase", 25 * minute, 0],
    ["a fifth spent", 20 * minute, 20],
    ["spent", 0, 100],
    ["more than the phase (durations shortened)", 40 * minute, 0],
  ])("the ring's offset for a %s is %d", (_name, remaining, offset) => {
    expect(ringOffset({ phase: "work", deadline: null, remaining, completed: 0 }, presets)).toBeCloseTo(offset);
  });

  it("the ring measures a break against the break's length", () => {
    expect(ringOffset({ phase: "rest", deadline: null, remaining: 4 * minute, completed: 1 }, presets)).toBeCloseTo(20);
  });
});
