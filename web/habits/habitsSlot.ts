// The reading-habit figures the shell's welcome screen and status bar show.
import type { HabitsSlot } from "../core/shell/slots";
import { dailyQuote } from "./reminders/dailyQuote";
import { estimateSecondsLeft, readingStreaks } from "./stats";

export const habitsSlot: HabitsSlot = {
  currentStreak: (stats, today) => readingStreaks(stats, today).current,
  estimateSecondsLeft,
  dailyQuote: (today, quotes, uyghur) => dailyQuote(today, quotes, uyghur),
};
