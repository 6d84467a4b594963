// Where the floating timer stands: its top-left corner in window pixels, kept 12 px inside the
// window, remembered in local storage under "focusTimer:position".
import { pageLocalStore, type LocalStore } from "../../core/progress";

export const timerPositionKey = "focusTimer:position";

export interface TimerPosition {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

const edge = 12;
const homeLift = 55;
const smallStep = 10;
const largeStep = 50;

const finite = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/** The saved position, or nothing when none is saved, it does not parse or storage refuses. */
export function loadTimerPosition(local?: LocalStore): TimerPosition | undefined {
  try {
    const text = (local ?? pageLocalStore()).getItem(timerPositionKey);
    if (text === null) return undefined;
    const value: unknown = JSON.parse(text);
    if (typeof value !== "object" || value === null) return undefined;
    const { x, y } = value as Record<string, unknown>;
    return finite(x) && finite(y) ? { x, y } : undefined;
  } catch {
    return undefined;
  }
}

/** Saves the position; a storage that refuses leaves it to last until the timer closes. */
export function saveTimerPosition(position: TimerPosition, local?: LocalStore): void {
  try {
    (local ?? pageLocalStore()).setItem(timerPositionKey, JSON.stringify(position));
  } catch {
    // Nothing to do: the place is kept in memory.
  }
}

function within(value: number, low: number, high: number): number {
  // The low bound wins when the window is too small for both.
  return Math.round(Math.max(low, Math.min(value, high)));
}

/** The position (x, y) held 12 px inside the window for a panel of `panel` size, in whole pixels. */
export function placeTimer(x: number, y: number, panel: Size, view: Size): TimerPosition {
  return {
    x: within(x, edge, view.width - panel.width - edge),
    y: within(y, edge, view.height - panel.height - edge),
  };
}

/** The home place: centred horizontally, 55 px above the bottom edge. */
export function homePosition(panel: Size, view: Size): TimerPosition {
  return placeTimer((view.width - panel.width) / 2, view.height - panel.height - homeLift, panel, view);
}

/**
 * Where a key on the drag handle moves the timer, or null for a key that is not a move: the arrows
 * by 10 px (50 px with Shift), Home to the home place.
 */
export function keyedPosition(key: string, shift: boolean, from: TimerPosition, panel: Size, view: Size): TimerPosition | null {
  const step = shift ? largeStep : smallStep;
  switch (key) {
    case "ArrowLeft":
      return placeTimer(from.x - step, from.y, panel, view);
    case "ArrowRight":
      return placeTimer(from.x + step, from.y, panel, view);
    case "ArrowUp":
      return placeTimer(from.x, from.y - step, panel, view);
    case "ArrowDown":
      return placeTimer(from.x, from.y + step, panel, view);
    case "Home":
      return homePosition(panel, view);
    default:
      return null;
  }
}
