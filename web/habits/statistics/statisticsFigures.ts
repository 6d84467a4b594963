// The figures the statistics dialog draws, kept apart from the components: heatmap levels and month
// labels, the week chart's bars, the yearly goal typed into its field, the books being read and
// the year challenge's status line.
import type { TextKey } from "../../core/i18n/i18n";
import type { Book } from "../../core/records";
import type { DayEntry, HeatmapCell } from "../stats";
import { heatmapWeeks, yearPace } from "../stats";

export type HeatmapLevel = 0 | 1 | 2 | 3 | 4;

/** The shade of a day against the daily goal g: none, under a quarter, under 60 %, under g, g or more. */
export function heatmapLevel(seconds: number, goalMinutes: number): HeatmapLevel {
  const goal = goalMinutes * 60;
  if (seconds <= 0) return 0;
  if (seconds < 0.25 * goal) return 1;
  if (seconds < 0.6 * goal) return 2;
  if (seconds < goal) return 3;
  return 4;
}

/** One label per week column: the month's name above the week whose Sunday is day 1 to 7 of it. */
export function monthLabels(cells: readonly HeatmapCell[], shortMonth: (date: Date) => string): string[] {
  const labels: string[] = [];
  for (let week = 0; week < heatmapWeeks; week++) {
    const sunday = cells[week * 7]?.date;
    labels.push(sunday && sunday.getDate() <= 7 ? shortMonth(sunday) : "");
  }
  return labels;
}

export interface WeekBar {
  minutes: number;
  /** Height of the fill in percent of the track, at least 2 so an empty day still shows. */
  percent: number;
}

/** The week's bars on one scale: the daily goal, or the longest day when it read more. */
export function weekBars(days: readonly DayEntry[], goalMinutes: number): WeekBar[] {
  const scale = Math.max(goalMinutes * 60, ...days.map((day) => day.seconds));
  return days.map((day) => ({
    minutes: Math.floor(day.seconds / 60),
    percent: Math.max(2, scale > 0 ? (day.seconds / scale) * 100 : 0),
  }));
}

export const maxYearGoal = 1000;

/** The yearly goal of a typed text: rounded to a whole number, 0 for nothing or no number, held to 0..1000. */
export function parseYearGoal(text: string): number {
  const value = text.trim() === "" ? 0 : Number(text);
  if (!Number.isFinite(value)) return 0;
  return Math.min(maxYearGoal, Math.max(0, Math.round(value)));
}

/** At most five books with status "reading", the most recently opened first. */
export function booksBeingRead(books: readonly Book[]): Book[] {
  return books
    .filter((book) => book.status === "reading")
    .sort((a, b) => (a.lastOpenedAt < b.lastOpenedAt ? 1 : a.lastOpenedAt > b.lastOpenedAt ? -1 : 0))
    .slice(0, 5);
}

/** The status after the year's progress: done, ahead, behind or on schedule. */
export function yearStatus(finished: number, goal: number, now: Date): { key: TextKey; count?: number } {
  if (finished >= goal) return { key: "yearDone" };
  const pace = yearPace(finished, goal, now);
  if (pace > 0) return { key: "yearAhead", count: pace };
  if (pace < 0) return { key: "yearBehind", count: -pace };
  return { key: "yearOnTrack" };
}
