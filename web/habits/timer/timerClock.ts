// The focus timer's clock as plain state: a reading phase and a break counted down against a
// wall-clock deadline, so a late or throttled tick never stretches a phase.
import type { TimerSettings } from "../../core/records";
import type { TimerPhase } from "../../core/shell/slots";

export interface TimerState {
  phase: TimerPhase;
  /** The moment (ms since the epoch) the running phase ends; null while stopped or paused. */
  deadline: number | null;
  /** Milliseconds left in the phase. */
  remaining: number;
  /** Reading phases completed since the timer opened. */
  completed: number;
}

export const tickInterval = 500;

type Lengths = Pick<TimerSettings, "work" | "rest">;

export function phaseLength(phase: TimerPhase, settings: Lengths): number {
  return (phase === "work" ? settings.work : settings.rest) * 60_000;
}

export function isRunning(state: TimerState): boolean {
  return state.deadline !== null;
}

/** A stopped reading phase at its full length. */
export function initialTimer(settings: Lengths): TimerState {
  return { phase: "work", deadline: null, remaining: phaseLength("work", settings), completed: 0 };
}

export interface TickResult {
  state: TimerState;
  /** The phase that ended at this tick, if one did. */
  ended?: TimerPhase;
}

/**
 * One tick at `now`: the time left follows the deadline; a phase past its deadline ends, a reading
 * phase starting its break at once from `now`, a break returning to a stopped reading phase.
 */
export function tickTimer(state: TimerState, now: number, settings: Lengths): TickResult {
  if (state.deadline === null) return { state };
  const left = state.deadline - now;
  if (left > 0) return { state: { ...state, remaining: left } };
  if (state.phase === "work") {
    const rest = phaseLength("rest", settings);
    return { state: { phase: "rest", deadline: now + rest, remaining: rest, completed: state.completed + 1 }, ended: "work" };
  }
  return { state: { ...state, phase: "work", deadline: null, remaining: phaseLength("work", settings) }, ended: "rest" };
}

export interface ToggleResult {
  state: TimerState;
  /** A reading phase was started or resumed (focus mode goes on); never for a break. */
  startedWork: boolean;
}

/** The main button: pauses a running phase keeping what is left, or starts the current one. */
export function toggleTimer(state: TimerState, now: number): ToggleResult {
  if (state.deadline !== null) {
    return { state: { ...state, remaining: Math.max(0, state.deadline - now), deadline: null }, startedWork: false };
  }
  return { state: { ...state, deadline: now + state.remaining }, startedWork: state.phase === "work" };
}

/** Back to a stopped reading phase at full length; the completed count stays. */
export function resetTimer(state: TimerState, settings: Lengths): TimerState {
  return { ...state, phase: "work", deadline: null, remaining: phaseLength("work", settings) };
}

/** A newly chosen duration: a stopped reading phase of its length. */
export function chooseDuration(state: TimerState, settings: Lengths): TimerState {
  return resetTimer(state, settings);
}

const twoDigits = (value: number) => String(value).padStart(2, "0");

/** Minutes and seconds left, each at least two digits (a 180-minute phase shows 180:00). */
export function clockText(remaining: number): string {
  const seconds = Math.max(0, Math.ceil(remaining / 1000));
  return `${twoDigits(Math.floor(seconds / 60))}:${twoDigits(seconds % 60)}`;
}

/** Dash offset of the progress ring drawn with path length 100: 0 when full, 100 when spent. */
export function ringOffset(state: TimerState, settings: Lengths): number {
  const length = phaseLength(state.phase, settings);
  const done = length > 0 ? 1 - state.remaining / length : 1;
  return 100 * Math.min(1, Math.max(0, done));
}
