// The reminder's words: a title, a body that follows what was read today and the running streak,
// and the saying of the day when the reader wants one.
import { dayKey } from "../../core/ids";
import type { Preferences, Stats } from "../../core/records";
import type { ReminderMessage } from "../../core/shell/slots";
import type { Translate } from "../../core/shell/translate";
import { readingStreaks } from "../stats/readingStreaks";
import { dailyQuote } from "./dailyQuote";
import { defaultReminder } from "./reminderSettings";

export type { ReminderMessage };

/** Whole minutes, rounded up: a goal of 22.5 minutes reads as 23. */
function wholeMinutes(minutes: number): number {
  return Math.ceil(minutes);
}

export function reminderMessage(
  t: Translate,
  preferences: Pick<Preferences, "goal" | "language" | "quotes" | "reminder">,
  stats: Stats,
  now: Date = new Date(),
): ReminderMessage {
  const minutes = Math.floor((stats[dayKey(now)]?.seconds ?? 0) / 60);
  const streak = readingStreaks(stats, now).current;
  let body: string;
  if (minutes > 0) {
    const left = Math.max(1, wholeMinutes(preferences.goal - minutes));
    body = t("reminderLeft", { current: minutes, left, count: left });
  } else if (streak > 0) {
    body = t("reminderStreak", { count: streak });
  } else {
    body = t("reminderStart", { goal: wholeMinutes(preferences.goal) });
  }
  const message: ReminderMessage = { title: t("reminderTitle"), body };
  if ((preferences.reminder ?? defaultReminder).quote === true) {
    const quote = dailyQuote(now, preferences.quotes ?? [], preferences.language === "ug");
    if (quote !== undefined) message.quote = quote;
  }
  return message;
}

/** The notification's body: the message, and the saying on a line of its own when there is one. */
export function reminderNotificationBody(message: ReminderMessage): string {
  return message.quote === undefined ? message.body : `${message.body}\n${message.quote}`;
}
