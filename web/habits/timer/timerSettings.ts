// The focus timer's lengths: the presets it offers, the stored choice it runs with, and the entries
// of its duration list (a stored choice that is no preset, as a backup may carry, gets its own).
import type { Preferences, TimerSettings } from "../../core/records";

declare module "../../core/records" {
  interface TimerSettings {
    /** Minutes of a reading phase. */
    work: number;
    /** Minutes of a break. */
    rest: number;
  }
}

export const timerPresets: readonly Readonly<TimerSettings>[] = Object.freeze([
  Object.freeze({ work: 25, rest: 5 }),
  Object.freeze({ work: 45, rest: 10 }),
  Object.freeze({ work: 15, rest: 3 }),
]);

const wholeMinutes = (value: unknown): value is number => typeof value === "number" && Number.isInteger(value) && value >= 1;

/** The lengths the timer runs with: the stored ones, or the first preset while none are stored. */
export function timerSettingsOf(preferences: Pick<Preferences, "timer">): TimerSettings {
  const stored = preferences.timer;
  if (stored && wholeMinutes(stored.work) && wholeMinutes(stored.rest)) return { work: stored.work, rest: stored.rest };
  return { ...timerPresets[0] };
}

/** The value and the text of a duration entry: work minutes, "/" and rest minutes. */
export function durationLabel(settings: Pick<TimerSettings, "work" | "rest">): string {
  return `${settings.work}/${settings.rest}`;
}

/** The duration list: the presets in their order, then the current lengths when they are none of them. */
export function durationOptions(current: Pick<TimerSettings, "work" | "rest">): TimerSettings[] {
  const options = timerPresets.map((preset) => ({ work: preset.work, rest: preset.rest }));
  if (!options.some((preset) => preset.work === current.work && preset.rest === current.rest)) {
    options.push({ work: current.work, rest: current.rest });
  }
  return options;
}
