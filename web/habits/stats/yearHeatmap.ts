// The activity map of the last 53 weeks: 371 days from a Sunday to the Saturday of this week.
import { dayKey } from "../../core/ids";
import type { Stats } from "../../core/records";
import { startOfDay } from "./calendar";

export interface HeatmapCell {
  key: string;
  /** The day at local midnight. */
  date: Date;
  /** 0 when the day has no entry. */
  seconds: number;
  /** A day after today. */
  future: boolean;
}

export const heatmapWeeks = 53;

/**
 * The first cell is the Sunday on or before the day 364 days ago; the cells run in date order, so
 * the last column holds this week with 0 to 6 future days after today.
 */
export function yearHeatmapCells(stats: Stats, now: Date = new Date()): HeatmapCell[] {
  const today = startOfDay(now);
  const first = 364 + today.getDay();
  const cells: HeatmapCell[] = [];
  for (let i = 0; i < heatmapWeeks * 7; i++) {
    const date = new Date(today.getFullYear(), today.getMonth(), today.getDate() - first + i);
    const key = dayKey(date);
    cells.push({ key, date, seconds: stats[key]?.seconds ?? 0, future: i > first });
  }
  return cells;
}
