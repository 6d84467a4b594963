// Reading times as short texts ("1 h 30 min", "12 min") for the status bar and the statistics.
import type { TextKey, TranslationValues } from "../i18n/i18n";

export type Translate = (key: TextKey, values?: TranslationValues) => string;

/** Whole hours and the minutes after them; the total is rounded to whole minutes, at least 1. */
export function durationParts(seconds: number): { hours: number; minutes: number } {
  const total = Math.max(1, Math.round((Number.isFinite(seconds) ? seconds : 0) / 60));
  return { hours: Math.floor(total / 60), minutes: total % 60 };
}

/**
 * The duration in the current language. Minutes are rounded before hours are split off, so 3,590 s
 * reads "1 h 0 min" rather than "60 min".
 */
export function formatDuration(seconds: number, t: Translate): string {
  const { hours, minutes } = durationParts(seconds);
  return hours > 0 ? t("durationHM", { hours, minutes }) : t("durationM", { minutes });
}
