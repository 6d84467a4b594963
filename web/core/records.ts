// The application's records (library entries, snapshots, preferences, statistics, words) and the
// builders that make new ones in a form the record store always accepts.
import { newId, timestamp } from "./ids";

export const bookFormats = ["pdf", "docx", "md", "txt", "epub"] as const;
export type BookFormat = (typeof bookFormats)[number];
export type BookStatus = "want" | "reading" | "finished";
export type ReadingMode = "continuous" | "single" | "double";
export type FitMode = "width" | "page" | "custom";
export type HighlightColor = "yellow" | "green" | "blue" | "pink";
export type Language = "ug" | "tr" | "en";

export const readingModes: readonly ReadingMode[] = ["continuous", "single", "double"];
export const highlightColors: readonly HighlightColor[] = ["yellow", "green", "blue", "pink"];

/** Where the reader is in a book. Page counts from 1; offset is in page widths. */
export interface ReadingProgress {
  page: number;
  offset: number;
  zoom: number;
  mode: ReadingMode;
  fit: FitMode;
}

export interface Bookmark {
  page: number;
  label: string;
}

/** A box on a page, each measure a fraction 0 to 1 of the page box from its top-left corner. */
export interface PageRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A highlight with an optional note (empty text for a plain highlight). */
export interface Annotation {
  id: string;
  page: number;
  text: string;
  rects: PageRect[];
  note: string;
  color: HighlightColor;
  createdAt: string;
}

/** A direction a book declares for its text. */
export type TextDirection = "ltr" | "rtl";
export const textDirections: readonly TextDirection[] = ["ltr", "rtl"];

/** The directions a book's package declares for its title and author; absent where it declares none. */
export interface DeclaredDirection {
  title?: TextDirection;
  author?: TextDirection;
}

export interface Book {
  id: string;
  title: string;
  author: string;
  tags: string[];
  hash: string;
  size: number;
  pageCount: number;
  cover: string;
  /** Absent means "pdf". */
  format?: BookFormat;
  addedAt: string;
  /** Empty until the book is first opened. */
  lastOpenedAt: string;
  favorite: boolean;
  progress: ReadingProgress;
  bookmarks: Bookmark[];
  annotations: Annotation[];
  /** Absent means "want". */
  status?: BookStatus;
  finishedAt?: string;
  shelves?: string[];
  /** Absent when the book declares no direction: its title and author then read by their letters. */
  direction?: DeclaredDirection;
}

export interface Snapshot {
  id: string;
  bookId: string;
  page: number;
  /** A PNG data URL. */
  image: string;
  createdAt: string;
}

// Settings owned by the reader, reminders, timer and designer screens. Those modules give them their
// fields by augmenting these interfaces; the core only stores them.
export interface ReadingSettings {
  [field: string]: unknown;
}
export interface ReminderSettings {
  [field: string]: unknown;
}
export interface TimerSettings {
  [field: string]: unknown;
}
export interface Design {
  id: string;
  [field: string]: unknown;
}

export interface Preferences {
  language: Language;
  /** A theme id or "system". */
  theme: string;
  /** Daily goal in minutes, 1 to 240. */
  goal: number;
  reducedMotion: boolean;
  reading?: ReadingSettings;
  shelves?: string[];
  earned?: string[];
  quotes?: string[];
  reminder?: ReminderSettings;
  timer?: TimerSettings;
  yearGoal?: number;
  tray?: boolean;
}

export interface DayStats {
  seconds: number;
  /** "<bookId>:<page>", each once, in the order of the first visit. */
  pages: string[];
  /** Seconds per book id; present once time was counted with a book open. */
  books?: Record<string, number>;
}

/** Reading statistics by local day key. */
export type Stats = Record<string, DayStats>;

/** One word of the word book. */
export interface WordEntry {
  id: string;
  text: string;
  meaning: string;
  context: string;
  bookTitle: string;
  page: number;
  createdAt: string;
  /** Leitner box, 0 to 5. */
  box: number;
  /** Day key from which the word is due. */
  due: string;
}

export const defaultProgress: Readonly<ReadingProgress> = Object.freeze({
  page: 1,
  offset: 0,
  zoom: 1,
  mode: "continuous",
  fit: "width",
});

export const defaultPreferences: Readonly<Preferences> = Object.freeze({
  language: "ug",
  theme: "light",
  goal: 30,
  reducedMotion: false,
});

/** The format of a stored book; records written before formats existed are PDFs. */
export function bookFormat(book: Pick<Book, "format">): BookFormat {
  return book.format ?? "pdf";
}

// The host refuses a book whose pages are not whole numbers, so every page that enters a record
// passes through here.
function wholePage(page: number): number {
  return Number.isFinite(page) ? Math.max(1, Math.round(page)) : 1;
}

export interface NewBook {
  title: string;
  author?: string;
  hash: string;
  size: number;
  pageCount: number;
  cover?: string;
  format?: BookFormat;
}

/** A new library entry with a new id, at page 1 of the default position. */
export function makeBook(input: NewBook, now: Date = new Date()): Book {
  return {
    id: newId(),
    title: input.title.trim(),
    author: (input.author ?? "").trim(),
    tags: [],
    hash: input.hash.toLowerCase(),
    size: input.size,
    pageCount: wholePage(input.pageCount),
    cover: input.cover ?? "",
    ...(input.format === undefined ? {} : { format: input.format }),
    addedAt: timestamp(now),
    lastOpenedAt: "",
    favorite: false,
    progress: { ...defaultProgress },
    bookmarks: [],
    annotations: [],
  };
}

export interface NewSnapshot {
  bookId: string;
  page: number;
  image: string;
}

export function makeSnapshot(input: NewSnapshot, now: Date = new Date()): Snapshot {
  return { id: newId(), bookId: input.bookId, page: wholePage(input.page), image: input.image, createdAt: timestamp(now) };
}

export interface NewAnnotation {
  page: number;
  text: string;
  rects?: PageRect[];
  note?: string;
  color: HighlightColor;
}

export function makeAnnotation(input: NewAnnotation, now: Date = new Date()): Annotation {
  return {
    id: newId(),
    page: wholePage(input.page),
    text: input.text,
    rects: input.rects ?? [],
    note: input.note ?? "",
    color: input.color,
    createdAt: timestamp(now),
  };
}

/**
 * Sets a bookmark on a page, or removes the one already there: a book has at most one bookmark per
 * page, which the record store insists on.
 */
export function toggleBookmark(bookmarks: readonly Bookmark[], page: number, label: string): Bookmark[] {
  const at = wholePage(page);
  if (bookmarks.some((mark) => mark.page === at)) return bookmarks.filter((mark) => mark.page !== at);
  return [...bookmarks, { page: at, label }];
}
