// When the daily reminder comes due: its time today, the firing once a day, the snooze and the
// re-arming after a settings change. The firing day and the snooze end live in local storage.
import { dayKey } from "../../core/ids";
import { reminderClock, type ReminderSettings } from "./reminderSettings";

export const LAST_FIRED_KEY = "reminder:lastFired";
export const SNOOZE_UNTIL_KEY = "reminder:snoozeUntil";

/** The stored text, or nothing when absent or when the storage cannot be read. */
export function readLocalKey(key: string): string | undefined {
  try {
    return localStorage.getItem(key) ?? undefined;
  } catch {
    return undefined;
  }
}

/** Stores the text, or removes the key given nothing; storage errors are ignored. */
export function writeLocalKey(key: string, value: string | undefined): void {
  try {
    if (value === undefined) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    // The reminder goes on without what could not be kept.
  }
}

/** The local day of `date` at the settings' hour and minute. */
export function reminderTimeToday(settings: Pick<ReminderSettings, "time">, date: Date): Date {
  const { hours, minutes } = reminderClock(settings.time);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate(), hours, minutes, 0, 0);
}

export function isReminderDue(
  settings: ReminderSettings,
  now: Date,
  lastFired: string | undefined,
  snoozeUntil: number | undefined,
  goalMet: boolean,
): boolean {
  if (settings.enabled !== true || goalMet) return false;
  const today = dayKey(now);
  // A snooze ending today decides alone; one that ended on an earlier day is forgotten.
  if (snoozeUntil !== undefined && dayKey(new Date(snoozeUntil)) === today) return now.getTime() >= snoozeUntil;
  const days = Array.isArray(settings.days) ? settings.days : [];
  return days.includes(now.getDay()) && lastFired !== today && now.getTime() >= reminderTimeToday(settings, now).getTime();
}

function storedSnooze(): number | undefined {
  const value = Number(readLocalKey(SNOOZE_UNTIL_KEY) ?? "");
  return Number.isFinite(value) && value !== 0 ? value : undefined;
}

/** True when the reminder is due now; the firing is then recorded for today. */
export function checkReminder(settings: ReminderSettings, goalMet: boolean, now: Date = new Date()): boolean {
  if (!isReminderDue(settings, now, readLocalKey(LAST_FIRED_KEY), storedSnooze(), goalMet)) return false;
  writeLocalKey(LAST_FIRED_KEY, dayKey(now));
  writeLocalKey(SNOOZE_UNTIL_KEY, undefined);
  return true;
}

export function snoozeReminder(minutes: number, now: Date = new Date()): void {
  writeLocalKey(SNOOZE_UNTIL_KEY, String(now.getTime() + minutes * 60_000));
}

/**
 * After a settings change: a time already past today counts as fired (a change never fires at once),
 * a time later today fires today even after an earlier firing.
 */
export function rearmReminder(settings: ReminderSettings, now: Date = new Date()): void {
  writeLocalKey(SNOOZE_UNTIL_KEY, undefined);
  const past = now.getTime() >= reminderTimeToday(settings, now).getTime();
  writeLocalKey(LAST_FIRED_KEY, past ? dayKey(now) : undefined);
}
