// Calendar arithmetic in local time. Days are moved by their date fields, never by 24-hour steps,
// so a day of 23 or 25 hours at a daylight-saving change still counts as one day.
const dayKeyPattern = /^(\d{4})-(\d{2})-(\d{2})$/;
const msPerDay = 86_400_000;

/** The local midnight of the day of `date` (the first moment of that day where midnight is skipped). */
export function startOfDay(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

/** The same time of day `days` calendar days later (earlier when negative). */
export function addDays(date: Date, days: number): Date {
  const moved = new Date(date.getTime());
  moved.setDate(moved.getDate() + days);
  return moved;
}

/** The local midnight of the day a day key names; undefined for a text that names no day. */
export function dayFromKey(key: string): Date | undefined {
  const match = dayKeyPattern.exec(key);
  if (!match) return undefined;
  const [year, month, day] = [Number(match[1]), Number(match[2]) - 1, Number(match[3])];
  const date = new Date(year, month, day);
  if (date.getFullYear() !== year || date.getMonth() !== month || date.getDate() !== day) return undefined;
  return date;
}

/** Whole calendar days from one local midnight to another, rounded so that 23- and 25-hour days count 1. */
export function daysBetween(from: Date, to: Date): number {
  return Math.round((to.getTime() - from.getTime()) / msPerDay);
}
