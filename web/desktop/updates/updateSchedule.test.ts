// @vitest-environment jsdom
// When the schedule runs its check: 10 s after start, at most once in 30 minutes for focus and
// visibility, every 4 hours, and at once when the network comes back unless a check is running.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { scheduleUpdateChecks } from "./updateSchedule";

type Step = { wait?: number; event?: "focus" | "online" | "visible" | "hidden"; finish?: boolean };

let runs: number;
let holding: (() => void)[];
let hold: boolean;

function job() {
  runs += 1;
  if (!hold) return Promise.resolve();
  return new Promise<void>((resolve) => holding.push(resolve));
}

function setVisibility(state: "visible" | "hidden") {
  Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
}

async function play(steps: Step[]): Promise<number[]> {
  const after: number[] = [];
  for (const step of steps) {
    if (step.wait) await vi.advanceTimersByTimeAsync(step.wait);
    if (step.event === "focus") window.dispatchEvent(new Event("focus"));
    if (step.event === "online") window.dispatchEvent(new Event("online"));
    if (step.event === "visible" || step.event === "hidden") setVisibility(step.event);
    if (step.finish) holding.splice(0).forEach((resolve) => resolve());
    await vi.advanceTimersByTimeAsync(0);
    after.push(runs);
  }
  return after;
}

const MINUTE = 60_000;

beforeEach(() => {
  vi.useFakeTimers();
  runs = 0;
  holding = [];
  hold = false;
});
afterEach(() => {
  vi.useRealTimers();
});

describe("scheduleUpdateChecks", () => {
  it.each<{ name: string; hold?: boolean; steps: Step[]; runs: number[] }>([
    { name: "the first run comes 10 s after the start", steps: [{ wait: 9_999 }, { wait: 1 }], runs: [0, 1] },
    { name: "a focus 5 minutes later runs none", steps: [{ wait: 10_000 }, { wait: 5 * MINUTE, event: "focus" }], runs: [1, 1] },
    { name: "a focus after 30 minutes runs one", steps: [{ wait: 10_000 }, { wait: 30 * MINUTE, event: "focus" }], runs: [1, 2] },
    { name: "coming back online a minute later runs at once", steps: [{ wait: 10_000 }, { wait: MINUTE, event: "online" }], runs: [1, 2] },
    { name: "online while a run is going runs none", hold: true,
      steps: [{ wait: 10_000 }, { event: "online" }, { finish: true }, { event: "online" }], runs: [1, 1, 1, 2] },
    { name: "the page becoming visible counts, hidden does not", steps: [{ wait: 10_000 }, { wait: 31 * MINUTE, event: "hidden" }, { event: "visible" }], runs: [1, 1, 2] },
    { name: "every 4 hours", steps: [{ wait: 10_000 }, { wait: 4 * 60 * MINUTE - 10_000 }, { wait: 4 * 60 * MINUTE }], runs: [1, 2, 3] },
    { name: "a focus before the first run takes its place", steps: [{ event: "focus" }, { wait: 10_000 }], runs: [1, 1] },
  ])("$name", async ({ hold: held = false, steps, runs: expected }) => {
    hold = held;
    const stop = scheduleUpdateChecks(job);
    expect(await play(steps)).toEqual(expected);
    stop();
  });

  it("a failed run is ignored and the next trigger runs again", async () => {
    let calls = 0;
    const stop = scheduleUpdateChecks(() => {
      calls += 1;
      return Promise.reject(new Error("offline"));
    });
    await vi.advanceTimersByTimeAsync(10_000);
    window.dispatchEvent(new Event("online"));
    await vi.advanceTimersByTimeAsync(0);
    expect(calls).toBe(2);
    stop();
  });

  it("stopping cancels the timers and the listeners", async () => {
    const stop = scheduleUpdateChecks(job);
    stop();
    await play([{ wait: 10_000 }, { event: "online" }, { event: "visible" }, { wait: 5 * 60 * MINUTE, event: "focus" }]);
    expect(runs).toBe(0);
  });
});
