// The identifier, time-stamp and day-key forms that every record shares.

/** A new identifier: a version 4 UUID in canonical lower-case hyphenated text. */
export function newId(): string {
  return crypto.randomUUID().toLowerCase();
}

/** A time stamp: ISO 8601 in UTC with milliseconds and the suffix Z (2025-03-01T08:30:00.000Z). */
export function timestamp(date: Date = new Date()): string {
  return date.toISOString();
}

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}

/** The local calendar date of `date` as year, month and day joined by hyphens (2025-03-01). */
export function dayKey(date: Date = new Date()): string {
  const year = String(date.getFullYear()).padStart(4, "0");
  return `${year}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;
}
