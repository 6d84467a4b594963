// The reading figures the shell's welcome screen and status bar ask for.
import type { HabitsSlot } from "../core/shell/slots";
import { estimateSecondsLeft, readingStreaks } from "./stats";

export const habitsSlot: HabitsSlot = {
  currentStreak: (stats, today) => readingStreaks(stats, today).current,
  estimateSecondsLeft,
  // Sayings of the day come with the reminders; until then the welcome screen shows none.
  dailyQuote: () => undefined,
};
