// The daily reminder's settings, stored as the `reminder` field of the preferences, and the default
// every reader has until they first change one.
import type { Preferences, ReminderSettings } from "../../core/records";

declare module "../../core/records" {
  interface ReminderSettings {
    enabled: boolean;
    /** "HH:MM", 24-hour local time. */
    time: string;
    /** Weekdays 0 (Sunday) to 6, in the order they were switched on. */
    days: number[];
    /** Add the saying of the day to the message. */
    quote: boolean;
  }
}

export type { ReminderSettings } from "../../core/records";

export const defaultReminder: Readonly<ReminderSettings> = Object.freeze({
  enabled: false,
  time: "20:00",
  days: [0, 1, 2, 3, 4, 5, 6],
  quote: true,
});

/** The reader's settings, or the default while none are stored. */
export function reminderSettingsOf(preferences: Pick<Preferences, "reminder">): ReminderSettings {
  return preferences.reminder ?? defaultReminder;
}

const clockPattern = /^(\d{2}):(\d{2})$/;

/**
 * Hours and minutes of a reminder time. A time that is not a valid "HH:MM" (such as "25:00" from an
 * old backup) counts as the default time, so the reminder still comes.
 */
export function reminderClock(time: unknown): { hours: number; minutes: number } {
  const match = typeof time === "string" ? clockPattern.exec(time) : null;
  const hours = match ? Number(match[1]) : NaN;
  const minutes = match ? Number(match[2]) : NaN;
  if (hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59) return { hours, minutes };
  return reminderClock(defaultReminder.time);
}
