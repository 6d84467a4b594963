// The checks a backup passes before anything is restored. They are as strict as the host's record
// store and book files: a file that passes is never refused half-way by a host check, and every file
// this program writes passes.
import { bookFormats } from "../../core/records";
import { themeIds } from "../../core/theme/themes";
import { base64ToBytes } from "./base64";
import { decodesWhole, headChars, stringFileText, type BackupFileText } from "./fileText";

type Json = Record<string, unknown>;

/** How the checks reach a book's file text: the member of `files` as the parsed file holds it. */
export type FileTextOf = (member: unknown) => BackupFileText | undefined;

const uuidForm = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const colour = /^#[0-9a-f]{6}$/i;
const clock = /^\d{2}:\d{2}$/;
const dayForm = /^\d{4}-\d{2}-\d{2}$/;
const designImage = /^data:image\/(png|jpeg|webp);base64,/;
const coverImage = /^data:image\/(webp|png|jpeg);base64,/;
const pngImage = /^data:image\/png;base64,/;

const cardRatios = ["portrait", "square", "story", "facebook", "wide", "custom"];
const readingFonts = ["ukij", "naskh", "sans", "serif"];
const readingWidths = ["narrow", "medium", "wide"];
const readingAligns = ["start", "justify"];
const readingModes = ["continuous", "single", "double"];
const fitModes = ["width", "page", "custom"];
const highlightColors = ["yellow", "green", "blue", "pink"];
const statuses = ["want", "reading", "finished"];
const backgroundTypes = ["solid", "gradient", "image"];
const languages = ["ug", "tr", "en"];

// The host keeps pages in 64-bit integer columns and reads a number written with an exponent as no
// integer at all; below 2^63 a whole number is always written in plain digits.
const largestStoredInteger = 2 ** 63;

const isObject = (value: unknown): value is Json => typeof value === "object" && value !== null && !Array.isArray(value);
const notNull = (value: unknown): value is Json => typeof value === "object" && value !== null;
const isText = (value: unknown): value is string => typeof value === "string";
const isBoolean = (value: unknown): value is boolean => typeof value === "boolean";
const isFinite = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
const inRange = (value: unknown, low: number, high: number) => isFinite(value) && value >= low && value <= high;
const isInteger = (value: unknown, low: number, high: number) =>
  typeof value === "number" && Number.isInteger(value) && value >= low && value <= high;
const isPage = (value: unknown, pageCount: number) =>
  isInteger(value, 1, pageCount) && (value as number) < largestStoredInteger;
// A bookmark, a note or a snapshot may lie past the last page: a converted book can reopen with
// fewer pages, and the program keeps what the user marked there rather than drop it.
const isMarkedPage = (value: unknown) => isPage(value, Infinity);
const oneOf = (value: unknown, values: readonly string[]) => isText(value) && values.includes(value);
const present = (object: Json, key: string) => Object.hasOwn(object, key) && object[key] !== undefined;
const absentOr = (object: Json, key: string, check: (value: unknown) => boolean) => !present(object, key) || check(object[key]);
const textList = (value: unknown) => Array.isArray(value) && value.every(isText);
const matches = (value: unknown, pattern: RegExp) => isText(value) && pattern.test(value);

/** A local calendar date written as year, month and day. */
export function isDayKey(value: unknown): boolean {
  if (!matches(value, dayForm)) return false;
  const [year, month, day] = (value as string).split("-").map(Number);
  if (month < 1 || month > 12 || day < 1) return false;
  const date = new Date(2000, month - 1, day);
  date.setFullYear(year);
  return date.getDate() === day;
}

function preferencesPass(preferences: unknown): boolean {
  if (!notNull(preferences)) return false;
  const p = preferences;
  if (!oneOf(p.language, languages) || !oneOf(p.theme, themeIds) || !inRange(p.goal, 1, 240) || !isBoolean(p.reducedMotion)) {
    return false;
  }
  const readingPasses = absentOr(p, "reading", (r) => {
    if (!notNull(r)) return false;
    return oneOf(r.font, readingFonts) && inRange(r.lineHeight, 1, 4) && oneOf(r.width, readingWidths) && oneOf(r.align, readingAligns);
  });
  const listsPass = ["shelves", "earned", "quotes"].every((key) => absentOr(p, key, textList));
  const reminderPasses = absentOr(p, "reminder", (r) => {
    if (!notNull(r)) return false;
    const days = r.days;
    return isBoolean(r.enabled) && isBoolean(r.quote) && matches(r.time, clock) && Array.isArray(days) && days.every((d) => isInteger(d, 0, 6));
  });
  const timerPasses = absentOr(p, "timer", (t) => notNull(t) && isInteger(t.work, 1, 180) && isInteger(t.rest, 1, 60));
  const yearGoalPasses = absentOr(p, "yearGoal", (goal) => isInteger(goal, 0, 1000));
  return readingPasses && listsPass && reminderPasses && timerPasses && yearGoalPasses;
}

function statsPass(stats: Json): boolean {
  return Object.entries(stats).every(([day, entry]) => {
    if (!isDayKey(day) || !notNull(entry)) return false;
    if (!inRange(entry.seconds, 0, Infinity) || !textList(entry.pages)) return false;
    return absentOr(entry, "books", (books) => isObject(books) && Object.values(books).every((s) => inRange(s, 0, Infinity)));
  });
}

function designPasses(design: unknown): boolean {
  if (!notNull(design)) return false;
  const d = design;
  const texts = ["text", "title", "author", "createdAt", "updatedAt"].every((key) => isText(d[key]));
  if (!isText(d.id) || !oneOf(d.kind, ["quote", "summary"]) || !texts || !oneOf(d.ratio, cardRatios)) return false;
  if (!isFinite(d.width) || !isFinite(d.height)) return false;
  const b = d.background;
  if (!notNull(b) || !oneOf(b.type, backgroundTypes) || !isFinite(b.angle) || !isFinite(b.dim)) return false;
  if (!Array.isArray(b.colors) || b.colors.length !== 2 || !b.colors.every((c) => matches(c, colour))) return false;
  if (!absentOr(b, "image", (image) => matches(image, designImage))) return false;
  if (!absentOr(d, "thumb", (thumb) => matches(thumb, designImage)) || !matches(d.accent, colour)) return false;
  const s = d.textStyle;
  return notNull(s) && isText(s.font) && isFinite(s.size) && matches(s.color, colour) && isFinite(s.lineHeight) && oneOf(s.align, ["center", "start"]);
}

function wordPasses(word: unknown): boolean {
  if (!notNull(word)) return false;
  const texts = ["id", "text", "meaning", "context", "bookTitle", "createdAt"].every((key) => isText(word[key]));
  return texts && isInteger(word.page, -Infinity, Infinity) && isInteger(word.box, 0, 5) && matches(word.due, dayForm);
}

function rectPasses(rect: unknown): boolean {
  return notNull(rect) && ["x", "y", "width", "height"].every((key) => inRange(rect[key], 0, 1));
}

function recordFieldsPass(book: Json): boolean {
  const texts = ["title", "author", "hash", "addedAt", "lastOpenedAt", "cover"].every((key) => isText(book[key]));
  if (!texts || !inRange(book.size, 0, Infinity) || !isBoolean(book.favorite)) return false;
  if (book.cover !== "" && !matches(book.cover, coverImage)) return false;
  if (!isInteger(book.pageCount, 1, Infinity)) return false;
  const pageCount = book.pageCount as number;
  const progress = book.progress;
  if (!notNull(progress) || !isPage(progress.page, pageCount) || !inRange(progress.offset, 0, Infinity)) return false;
  if (!inRange(progress.zoom, 0.1, 8) || !oneOf(progress.mode, readingModes) || !oneOf(progress.fit, fitModes)) return false;
  if (!textList(book.tags)) return false;
  const bookmarks = book.bookmarks;
  if (!Array.isArray(bookmarks) || !bookmarks.every((mark) => notNull(mark) && isMarkedPage(mark.page) && isText(mark.label))) {
    return false;
  }
  // The host keeps one bookmark per page of a book.
  if (new Set(bookmarks.map((mark) => (mark as Json).page)).size !== bookmarks.length) return false;
  const annotations = book.annotations;
  const annotationPasses = (a: unknown) =>
    notNull(a) &&
    matches(a.id, uuidForm) &&
    isMarkedPage(a.page) &&
    oneOf(a.color, highlightColors) &&
    isText(a.text) &&
    isText(a.note) &&
    isText(a.createdAt) &&
    Array.isArray(a.rects) &&
    a.rects.every(rectPasses);
  if (!Array.isArray(annotations) || !annotations.every(annotationPasses)) return false;
  return (
    absentOr(book, "format", (f) => oneOf(f, bookFormats)) &&
    absentOr(book, "status", (s) => oneOf(s, statuses)) &&
    absentOr(book, "finishedAt", isText) &&
    absentOr(book, "shelves", textList) &&
    absentOr(book, "direction", (d) => isObject(d) && ["title", "author"].every((key) => absentOr(d, key, (v) => oneOf(v, ["ltr", "rtl"]))))
  );
}

const pdfMarker = [0x25, 0x50, 0x44, 0x46, 0x2d];
const zipHeader = [0x50, 0x4b, 0x03, 0x04];
const lastMarkerOffset = 1023;

function startsWith(bytes: Uint8Array, at: number, expected: readonly number[]): boolean {
  if (at + expected.length > bytes.length) return false;
  return expected.every((byte, i) => bytes[at + i] === byte);
}

/** The host's content check of a book file, on the first bytes of the file. */
export function contentPasses(format: unknown, head: Uint8Array): boolean {
  if (format === "md" || format === "txt") return true;
  if (format === "docx" || format === "epub") return startsWith(head, 0, zipHeader);
  for (let at = 0; at <= lastMarkerOffset; at += 1) if (startsWith(head, at, pdfMarker)) return true;
  return false;
}

function filePasses(book: Json, text: BackupFileText | undefined): boolean {
  if (!text || !text.base64Form || !decodesWhole(text)) return false;
  if (book.format === "md" || book.format === "txt") return true;
  let head: Uint8Array;
  try {
    head = base64ToBytes(text.head(headChars));
  } catch {
    return false;
  }
  return contentPasses(book.format, head);
}

const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
const nativeWellFormed = (String.prototype as { isWellFormed?: (this: string) => boolean }).isWellFormed;

function wellFormed(text: string): boolean {
  return nativeWellFormed ? nativeWellFormed.call(text) : !loneSurrogate.test(text);
}

/** Every string and key of a record is well-formed Unicode: the host's JSON reader refuses lone surrogates. */
export function hostReadable(value: unknown): boolean {
  if (typeof value === "string") return wellFormed(value);
  if (typeof value !== "object" || value === null) return true;
  if (Array.isArray(value)) return value.every(hostReadable);
  return Object.entries(value).every(([key, member]) => wellFormed(key) && hostReadable(member));
}

/**
 * True when the parsed backup may be restored. `fileText` finds a book's file from its member of
 * `files` (by default the member must be the Base64 text itself).
 */
export function checkBackup(value: unknown, fileText: FileTextOf): boolean {
  if (!isObject(value)) return false;
  if (value.format !== "varek-backup" || value.version !== 1) return false;
  const { books, snapshots, files, preferences, stats } = value;
  if (!Array.isArray(books) || !Array.isArray(snapshots) || !isObject(files) || !isObject(stats)) return false;
  if (!present(value, "preferences") || preferences === null || preferences === false || preferences === 0 || preferences === "") {
    return false;
  }
  if (!preferencesPass(preferences) || !statsPass(stats)) return false;
  if (!absentOr(value, "designs", (designs) => Array.isArray(designs) && designs.every(designPasses))) return false;
  if (!absentOr(value, "words", (words) => Array.isArray(words) && words.every(wordPasses))) return false;

  const bookIds = new Set<string>();
  // The host names a book's file by its id in lower case, so two ids that differ only in case
  // would share one file.
  const fileNames = new Set<string>();
  const annotationIds = new Set<string>();
  for (const book of books) {
    if (!notNull(book) || !matches(book.id, uuidForm)) return false;
    const id = book.id as string;
    if (fileNames.has(id.toLowerCase())) return false;
    fileNames.add(id.toLowerCase());
    if (!recordFieldsPass(book)) return false;
    for (const annotation of book.annotations as Json[]) {
      const annotationId = annotation.id as string;
      if (annotationIds.has(annotationId)) return false;
      annotationIds.add(annotationId);
    }
    if (!filePasses(book, Object.hasOwn(files, id) ? fileText(files[id]) : undefined)) return false;
    bookIds.add(id);
  }
  for (const snapshot of snapshots) {
    if (!notNull(snapshot) || !matches(snapshot.id, uuidForm) || !isText(snapshot.bookId)) return false;
    if (!bookIds.has(snapshot.bookId) || !isMarkedPage(snapshot.page)) return false;
    if (!isText(snapshot.createdAt) || !matches(snapshot.image, pngImage)) return false;
  }
  const written = [books, snapshots, preferences, stats, value.designs, value.words];
  return written.every(hostReadable);
}

/** True when the parsed JSON value is a restorable backup whose files are Base64 texts. */
export function validateBackup(value: unknown): boolean {
  try {
    return checkBackup(value, (member) => (typeof member === "string" ? stringFileText(member) : undefined));
  } catch {
    return false;
  }
}
