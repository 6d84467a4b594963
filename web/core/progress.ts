// Reading positions: page and zoom limits, the percentage read, and the copy of each position and of
// the active book kept in the web view's local storage, which wins over the record at the next start.
import { readingModes, type Book, type ReadingProgress } from "./records";

/** The part of the Web Storage interface used here, so tests can hand in a failing one. */
export type LocalStore = Pick<Storage, "getItem" | "setItem" | "removeItem">;

export const activeBookKey = "activeBook";

const progressKeyStart = "progress:";

export function progressKey(bookId: string): string {
  return progressKeyStart + bookId;
}

/**
 * The books that have a local copy of their position, in one walk over the stored keys: asking for
 * each of 10,000 books took 10–20 ms of the start. None where the store cannot list its keys.
 */
export function localProgressIds(local: LocalStore): Set<string> | undefined {
  const listing = local as LocalStore & Partial<Pick<Storage, "key" | "length">>;
  if (typeof listing.key !== "function" || typeof listing.length !== "number") return undefined;
  const ids = new Set<string>();
  try {
    for (let i = 0; i < listing.length; i++) {
      const key = listing.key(i);
      if (key?.startsWith(progressKeyStart)) ids.add(key.slice(progressKeyStart.length));
    }
  } catch {
    return undefined;
  }
  return ids;
}

/** The page's local storage; throws where the web view has none or refuses it. */
export function pageLocalStore(): LocalStore {
  const local = (globalThis as { localStorage?: LocalStore }).localStorage;
  if (!local) throw new Error("Local storage is not available");
  return local;
}

/** A page rounded to the nearest whole page (halves upward) and held between 1 and pageCount. */
export function clampPage(page: number, pageCount: number): number {
  if (!Number.isFinite(page)) return 1;
  const last = Number.isFinite(pageCount) && pageCount >= 1 ? Math.floor(pageCount) : 1;
  return Math.min(last, Math.max(1, Math.round(page)));
}

export const minZoom = 0.1;
export const maxZoom = 8;

export function clampZoom(zoom: number, fallback = 1): number {
  if (!Number.isFinite(zoom)) return fallback;
  return Math.min(maxZoom, Math.max(minZoom, zoom));
}

/** Percentage read: 0 on page 1, 100 on the last page, 0 for a book of one page. */
export function progressPercent(book: Pick<Book, "progress" | "pageCount">): number {
  const page = clampPage(book.progress.page, book.pageCount);
  return Math.round(((page - 1) / Math.max(1, book.pageCount - 1)) * 100);
}

/** Writes the position under "progress:<bookId>"; throws when local storage is full or unavailable. */
export function saveLocalProgress(bookId: string, progress: ReadingProgress, local: LocalStore = pageLocalStore()): void {
  local.setItem(progressKey(bookId), JSON.stringify(progress));
}

function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/**
 * The position kept in local storage, when it is usable: an object whose page and zoom are finite
 * numbers and whose mode is a known reading mode. Anything else counts as no position.
 */
export function loadLocalProgress(bookId: string, local?: LocalStore): ReadingProgress | undefined {
  let text: string | null;
  try {
    text = (local ?? pageLocalStore()).getItem(progressKey(bookId));
  } catch {
    return undefined;
  }
  if (text === null) return undefined;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return undefined;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return undefined;
  const candidate = value as Record<string, unknown>;
  if (!isFiniteNumber(candidate.page) || !isFiniteNumber(candidate.zoom)) return undefined;
  if (!readingModes.includes(candidate.mode as ReadingProgress["mode"])) return undefined;
  return candidate as unknown as ReadingProgress;
}

export function removeLocalProgress(bookId: string, local: LocalStore = pageLocalStore()): void {
  local.removeItem(progressKey(bookId));
}

export function readActiveBook(local?: LocalStore): string | null {
  try {
    return (local ?? pageLocalStore()).getItem(activeBookKey);
  } catch {
    return null;
  }
}

/** Remembers the active book, or forgets it when none is active. */
export function writeActiveBook(id: string | null, local: LocalStore = pageLocalStore()): void {
  if (id === null) local.removeItem(activeBookKey);
  else local.setItem(activeBookKey, id);
}
