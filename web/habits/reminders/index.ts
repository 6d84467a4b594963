// The daily reminder as the shell mounts it, and its functions for the settings dialog.
import { translator } from "../../core/i18n/i18n";
import type { RemindersSlot } from "../../core/shell/slots";
import { useAppStore } from "../../core/store";
import { REMINDER_TAG, showSystemNotification } from "../notifications";
import { ReminderBanner } from "./ReminderBanner";
import { reminderMessage, reminderNotificationBody, type ReminderMessage } from "./reminderMessage";
import { runReminderCheck } from "./reminderLoop";
import { snoozeReminder } from "./reminderSchedule";
import { startReadingFromReminder } from "./startReading";

export { dailyQuote } from "./dailyQuote";
export { builtInQuotes } from "./builtInQuotes";
export { defaultReminder, reminderSettingsOf, type ReminderSettings } from "./reminderSettings";
export {
  checkReminder,
  isReminderDue,
  rearmReminder,
  reminderTimeToday,
  snoozeReminder,
  LAST_FIRED_KEY,
  SNOOZE_UNTIL_KEY,
} from "./reminderSchedule";
export { reminderMessage, reminderNotificationBody, type ReminderMessage } from "./reminderMessage";
export { runReminderCheck } from "./reminderLoop";
export { ReminderBanner } from "./ReminderBanner";

/** Banner snoozes are always ten minutes. */
export const bannerSnoozeMinutes = 10;

/**
 * Builds the message from the store, hands the notification over without waiting, answers the message.
 * Worded in the stored language: at start-up the check can run before the translator and the page
 * have switched to it.
 */
export function fireReminder(): ReminderMessage {
  const { preferences, stats } = useAppStore.getState();
  const { language } = preferences;
  const message = reminderMessage((key, values) => translator.tIn(language, key, values), preferences, stats);
  void showSystemNotification(message.title, reminderNotificationBody(message), REMINDER_TAG, language);
  return message;
}

export const remindersSlot: RemindersSlot = {
  runReminderCheck: (fire) => runReminderCheck(fire),
  fireReminder,
  snooze: () => snoozeReminder(bannerSnoozeMinutes),
  startReading: (leaveFocusMode) => startReadingFromReminder(leaveFocusMode),
  ReminderBanner,
};
