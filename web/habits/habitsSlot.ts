// The reading-habit figures the shell's welcome screen and status bar show.
import type { HabitsSlot } from "../core/shell/slots";
import { dailyQuote } from "./reminders/dailyQuote";

export const habitsSlot: HabitsSlot = {
  currentStreak: () => 0,
  estimateSecondsLeft: () => 0,
  dailyQuote: (today, quotes, uyghur) => dailyQuote(today, quotes, uyghur),
};
