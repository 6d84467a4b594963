// Calendar arithmetic in local time. Days are moved by their date fields, never by 24-hour steps,
// so a day of 23 or 25 hours at a daylight-saving change still counts as one day. Long walks over
// days use day numbers (whole days since 1 January 1970 of the calendar), which no time zone affects.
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


// Day numbers of the proleptic Gregorian calendar, in whole-number arithmetic (eras of 400 years).
function dayNumberOf(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yearOfEra = y - era * 400;
  const dayOfYear = Math.floor((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5) + day - 1;
  const dayOfEra = yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
  return era * 146_097 + dayOfEra - 719_468;
}

/** The day number of the local calendar day of `date`. */
export function dayNumber(date: Date): number {
  return dayNumberOf(date.getFullYear(), date.getMonth() + 1, date.getDate());
}

const twoDigits = (value: number) => (value < 10 ? `0${value}` : String(value));

/** The day key of a day number, as `dayKey` writes it for that local day. */
export function dayKeyOfNumber(days: number): string {
  const z = days + 719_468;
  const era = Math.floor(z / 146_097);
  const dayOfEra = z - era * 146_097;
  const yearOfEra = Math.floor((dayOfEra - Math.floor(dayOfEra / 1460) + Math.floor(dayOfEra / 36_524) - Math.floor(dayOfEra / 146_096)) / 365);
  const dayOfYear = dayOfEra - (365 * yearOfEra + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100));
  const mp = Math.floor((5 * dayOfYear + 2) / 153);
  const day = dayOfYear - Math.floor((153 * mp + 2) / 5) + 1;
  const month = mp < 10 ? mp + 3 : mp - 9;
  const year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return `${String(year).padStart(4, "0")}-${twoDigits(month)}-${twoDigits(day)}`;
}

const isLeapYear = (year: number) => (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
const monthLengths = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

/** The day number a day key names; undefined for a text that names no calendar day. */
export function dayNumberOfKey(key: string): number | undefined {
  if (key.length !== 10 || key[4] !== "-" || key[7] !== "-") return undefined;
  const year = Number(key.slice(0, 4));
  const month = Number(key.slice(5, 7));
  const day = Number(key.slice(8, 10));
  if (!Number.isInteger(year) || !Number.isInteger(month) || !Number.isInteger(day) || month < 1 || month > 12) return undefined;
  const length = month === 2 && isLeapYear(year) ? 29 : monthLengths[month - 1];
  if (day < 1 || day > length) return undefined;
  return dayNumberOf(year, month, day);
}

/** The local midnight of the day a day key names; undefined for a text that names no day. */
export function dayFromKey(key: string): Date | undefined {
  if (dayNumberOfKey(key) === undefined) return undefined;
  return new Date(Number(key.slice(0, 4)), Number(key.slice(5, 7)) - 1, Number(key.slice(8, 10)));
}
