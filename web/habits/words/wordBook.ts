// The word book's records and schedule: new words, the Leitner boxes with their intervals, the
// words due for review in their order, and the list's search.
import { dayKey, newId, timestamp } from "../../core/ids";
import type { WordEntry } from "../../core/records";

/** Days until a word in each box (0 to 5) comes back. */
export const leitnerIntervals: readonly number[] = Object.freeze([0, 1, 2, 4, 8, 16]);

/** The highest box, and the number of pips of the memory meter. */
export const topBox = leitnerIntervals.length - 1;

export const wordLimit = 120;
export const contextLimit = 300;

function wholePage(page: number): number {
  return Number.isFinite(page) ? Math.max(1, Math.round(page)) : 1;
}

/** A new word, due at once in the first box. */
export function newWord(text: string, context: string, bookTitle: string, page: number, meaning = "", now: Date = new Date()): WordEntry {
  return {
    id: newId(),
    text: text.trim().slice(0, wordLimit),
    meaning: meaning.trim(),
    context: context.trim().slice(0, contextLimit),
    bookTitle,
    page: wholePage(page),
    createdAt: timestamp(now),
    box: 0,
    due: dayKey(now),
  };
}

/** The local calendar day `days` after `now`'s day, as a day key. */
function dayKeyAfter(now: Date, days: number): string {
  return dayKey(new Date(now.getFullYear(), now.getMonth(), now.getDate() + days));
}

/** A word answered in review: known moves it up one box (at most the top), not known back to the first. */
export function reviewWord(word: WordEntry, known: boolean, now: Date = new Date()): WordEntry {
  if (!known) return { ...word, box: 0, due: dayKey(now) };
  const box = Math.min(topBox, word.box + 1);
  return { ...word, box, due: dayKeyAfter(now, leitnerIntervals[box]) };
}

/** The words due by today, oldest due day first and, within a day, lower box first. */
export function dueWords(words: readonly WordEntry[], now: Date = new Date()): WordEntry[] {
  const today = dayKey(now);
  return words
    .filter((word) => word.due <= today)
    .sort((a, b) => (a.due < b.due ? -1 : a.due > b.due ? 1 : a.box - b.box));
}

/** The words whose text, meaning, context or book title holds the search text, ignoring case. */
export function searchWords(words: readonly WordEntry[], search: string): WordEntry[] {
  const wanted = search.trim().toLowerCase();
  if (!wanted) return [...words];
  return words.filter((word) => [word.text, word.meaning, word.context, word.bookTitle].join(" ").toLowerCase().includes(wanted));
}
