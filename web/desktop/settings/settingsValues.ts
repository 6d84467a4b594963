// The settings dialog's rules for what a control stores: the goal from the typed text, the
// language of the system, a new saying, and the weekdays of the reminder.
import type { Language } from "../../core/records";

export const minGoal = 1;
export const maxGoal = 240;
export const maxQuoteLength = 400;

/** The goal a typed text stands for: empty, zero or not a number counts as 1; held to 1-240, not rounded. */
export function goalFromText(text: string): number {
  const typed = text.trim() === "" ? NaN : Number(text);
  if (!Number.isFinite(typed) || typed === 0) return minGoal;
  return Math.min(maxGoal, Math.max(minGoal, typed));
}

/** The primary subtag of the browser's language when it is one of ours, otherwise Uyghur. */
export function systemLanguage(browserLanguage: string | undefined): Language {
  const primary = (browserLanguage ?? "").split("-")[0];
  return primary === "ug" || primary === "tr" || primary === "en" ? primary : "ug";
}

/** The sayings after adding the typed one: trimmed, cut to 400 characters, never twice; null when nothing is added. */
export function withQuote(quotes: readonly string[], typed: string): string[] | null {
  const quote = typed.trim().slice(0, maxQuoteLength);
  if (quote === "" || quotes.includes(quote)) return null;
  return [...quotes, quote];
}

/** The weekday buttons in their order, Monday first and Sunday last. */
export const weekdayOrder: readonly number[] = [1, 2, 3, 4, 5, 6, 0];

/** A pressed day goes; another day is appended, so the list keeps the order days were switched on. */
export function toggledDay(days: readonly number[], day: number): number[] {
  return days.includes(day) ? days.filter((d) => d !== day) : [...days, day];
}
