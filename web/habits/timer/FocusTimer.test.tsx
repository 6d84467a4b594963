// @vitest-environment jsdom
// The focus timer as the shell mounts it, with the real store and a fake clock: the duration list
// agreeing with the clock, the phase ends and their callbacks, closing, and the saved place.
import "fake-indexeddb/auto";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { translator } from "../../core/i18n/i18n";
import type { TimerSettings } from "../../core/records";
import type { TimerPhase } from "../../core/shell/slots";
import { useAppStore } from "../../core/store";
import { FocusTimer } from "./FocusTimer";
import { timerPositionKey } from "./timerPosition";

const initialState = useAppStore.getState();
const minute = 60_000;

function mount(timer?: TimerSettings) {
  useAppStore.setState({ ...initialState, ready: true, preferences: { ...initialState.preferences, language: "en", timer } });
  const calls = { work: 0, ended: [] as TimerPhase[], closed: 0 };
  const view = render(
    <FocusTimer onWork={() => (calls.work += 1)} onPhaseEnd={(phase) => calls.ended.push(phase)} onClose={() => (calls.closed += 1)} />,
  );
  return { calls, view };
}

const clock = () => document.querySelector(".timer-clock")!.textContent;
const phase = () => document.querySelector(".timer-phase")!.textContent;
const durations = () => screen.getByRole("combobox", { name: "Duration (minutes)" }) as HTMLSelectElement;
const mainButton = () => screen.getByRole("button", { name: /^(Start|Pause)$/ });
const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

beforeEach(async () => {
  vi.useFakeTimers({ now: new Date(2025, 5, 1, 9, 0) });
  localStorage.clear();
  await translator.changeLanguage("en");
});

afterEach(async () => {
  cleanup();
  vi.useRealTimers();
  await translator.changeLanguage("ug");
});

describe("durations", () => {
  it("offers the presets, the first one while none is stored", () => {
    mount();
    expect([...durations().options].map((option) => option.value)).toEqual(["25/5", "45/10", "15/3"]);
    expect(durations().value).toBe("25/5");
    expect(clock()).toBe("25:00");
  });

  it("shows a backup's 180/60 as its own selected entry, and runs 180 minutes of reading and 60 of break", () => {
    const { calls } = mount({ work: 180, rest: 60 });
    expect([...durations().options].map((option) => option.textContent)).toEqual(["25/5", "45/10", "15/3", "180/60"]);
    expect(durations().value).toBe("180/60");
    expect(clock()).toBe("180:00");
    fireEvent.click(mainButton());
    advance(180 * minute);
    expect(calls.ended).toEqual(["work"]);
    expect([phase(), clock()]).toEqual(["Break", "60:00"]);
    advance(60 * minute);
    expect(calls.ended).toEqual(["work", "rest"]);
    expect([phase(), clock()]).toEqual(["Reading", "180:00"]);
    expect(useAppStore.getState().preferences.timer).toEqual({ work: 180, rest: 60 });
  });

  it("cannot be changed while running; choosing 45/10 while stopped shows 45:00 and stores that preset", () => {
    mount();
    fireEvent.click(mainButton());
    expect(durations().disabled).toBe(true);
    advance(2 * minute);
    fireEvent.click(mainButton());
    expect(durations().disabled).toBe(false);
    expect(clock()).toBe("23:00");
    fireEvent.change(durations(), { target: { value: "45/10" } });
    expect(clock()).toBe("45:00");
    expect(useAppStore.getState().preferences.timer).toEqual({ work: 45, rest: 10 });
  });

  it("follows durations changed elsewhere while it stands untouched, and keeps a paused phase", () => {
    mount();
    act(() => useAppStore.getState().setPreferences({ timer: { work: 180, rest: 60 } }));
    expect([durations().value, clock()]).toEqual(["180/60", "180:00"]);
    fireEvent.click(mainButton());
    advance(minute);
    fireEvent.click(mainButton());
    act(() => useAppStore.getState().setPreferences({ timer: { work: 15, rest: 3 } }));
    expect([durations().value, clock()]).toEqual(["15/3", "179:00"]);
  });
});

describe("phases", () => {
  it("a reading phase ends into a running break; focus goes on only for reading", () => {
    const { calls } = mount();
    fireEvent.click(mainButton());
    expect(calls.work).toBe(1);
    expect(mainButton().textContent).toBe("Pause");
    advance(25 * minute - 500);
    expect([calls.ended, clock()]).toEqual([[], "00:01"]);
    advance(500);
    expect(calls.ended).toEqual(["work"]);
    expect([phase(), clock()]).toEqual(["Break", "05:00"]);
    expect(screen.getByText("Sessions completed: 1")).toBeTruthy();
    expect(document.querySelector(".focus-timer.rest")).toBeTruthy();
    advance(minute);
    expect(clock()).toBe("04:00");
    // Pausing and resuming the break does not switch focus mode on again.
    fireEvent.click(mainButton());
    fireEvent.click(mainButton());
    expect(calls.work).toBe(1);
  });

  it("a computer asleep past the deadline ends the phase at the first tick after waking", () => {
    const { calls } = mount();
    fireEvent.click(mainButton());
    advance(5 * minute);
    // Asleep: the wall clock moves on and no tick runs.
    vi.setSystemTime(Date.now() + 2 * 60 * minute);
    expect(calls.ended).toEqual([]);
    advance(500);
    expect(calls.ended).toEqual(["work"]);
    expect(clock()).toBe("05:00");
  });

  it("reset stops a running phase at full length and keeps the completed count", () => {
    mount({ work: 15, rest: 3 });
    fireEvent.click(mainButton());
    advance(15 * minute + 500);
    fireEvent.click(screen.getByRole("button", { name: "Reset" }));
    expect([phase(), clock(), mainButton().textContent]).toEqual(["Reading", "15:00", "Start"]);
    expect(screen.getByText("Sessions completed: 1")).toBeTruthy();
  });

  it("closing discards the running phase: no phase end fires afterwards", () => {
    const { calls, view } = mount();
    fireEvent.click(mainButton());
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(calls.closed).toBe(1);
    view.unmount();
    advance(30 * minute);
    expect(calls.ended).toEqual([]);
  });
});

describe("place", () => {
  const stored = () => localStorage.getItem(timerPositionKey);

  it("a place saved in a larger window is pulled inside on opening and on resizes, without being saved", () => {
    localStorage.setItem(timerPositionKey, '{"x":5000,"y":5000}');
    mount();
    const panel = screen.getByRole("timer", { name: "Focus timer" });
    expect([panel.style.left, panel.style.top]).toEqual([`${innerWidth - 12}px`, `${innerHeight - 12}px`]);
    const width = innerWidth;
    try {
      act(() => {
        window.innerWidth = 500;
        window.dispatchEvent(new Event("resize"));
      });
      expect(panel.style.left).toBe("488px");
      expect(stored()).toBe('{"x":5000,"y":5000}');
    } finally {
      window.innerWidth = width;
    }
  });

  it("arrow keys on the handle move and save it and are consumed; other keys pass through", () => {
    localStorage.setItem(timerPositionKey, '{"x":100,"y":100}');
    mount();
    const reached: string[] = [];
    const listener = (event: KeyboardEvent) => reached.push(event.key);
    window.addEventListener("keydown", listener);
    try {
      const handle = screen.getByRole("button", { name: "Move timer — drag or use arrow keys" });
      expect(fireEvent.keyDown(handle, { key: "ArrowRight", shiftKey: true })).toBe(false);
      expect(JSON.parse(stored()!)).toEqual({ x: 150, y: 100 });
      expect(fireEvent.keyDown(handle, { key: "ArrowUp" })).toBe(false);
      expect(JSON.parse(stored()!)).toEqual({ x: 150, y: 90 });
      expect(fireEvent.keyDown(handle, { key: "b" })).toBe(true);
      expect(reached).toEqual(["b"]);
    } finally {
      window.removeEventListener("keydown", listener);
    }
  });
});
