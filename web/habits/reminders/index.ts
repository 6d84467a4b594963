// The daily reminder as the shell mounts it, and its functions for the settings dialog.
import { translator } from "../../core/i18n/i18n";
import type { RemindersSlot } from "../../core/shell/slots";
import { useAppStore } from "../../core/store";
import { showSystemNotification } from "../notifications";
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

/** Builds the message from the store, hands the notification over without waiting, answers the message. */
export function fireReminder(): ReminderMessage {
  const { preferences, stats } = useAppStore.getState();
  const message = reminderMessage(translator.t, preferences, stats);
  void showSystemNotification(message.title, reminderNotificationBody(message));
  return message;
}

export const remindersSlot: RemindersSlot = {
  runReminderCheck: (fire) => runReminderCheck(fire),
  fireReminder,
  snooze: () => snoozeReminder(bannerSnoozeMinutes),
  startReading: (leaveFocusMode) => startReadingFromReminder(leaveFocusMode),
  ReminderBanner,
};
