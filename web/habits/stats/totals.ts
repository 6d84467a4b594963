// Sums over the whole statistics map (seconds, page visits, and both per book), kept per map.
// Stored values are never changed in place: a reading tick makes a new map with a new entry for
// today and the same entries for every other day. So each day's own sums are made once, and a new
// map's totals are those of the map before with its few changed days taken out and put in again,
// which keeps years of daily statistics cheap on every tick.
import type { DayStats, Stats } from "../../core/records";
import { dayChanges, type DayChange } from "./dayChanges";

export interface BookTotals {
  seconds: number;
  visits: number;
}

export interface StatsTotals {
  seconds: number;
  visits: number;
  books: ReadonlyMap<string, BookTotals>;
}

const byDay = new WeakMap<DayStats, Map<string, BookTotals>>();
const byStats = new WeakMap<Stats, StatsTotals>();

function bookTotals(map: Map<string, BookTotals>, id: string): BookTotals {
  let totals = map.get(id);
  if (!totals) map.set(id, (totals = { seconds: 0, visits: 0 }));
  return totals;
}

/** The day's seconds and page visits by book; a visit is "<bookId>:<page>" and book ids hold no colon. */
function dayBooks(day: DayStats): Map<string, BookTotals> {
  let books = byDay.get(day);
  if (!books) {
    books = new Map();
    for (const id in day.books) bookTotals(books, id).seconds += day.books[id];
    for (const page of day.pages) bookTotals(books, page.slice(0, page.indexOf(":"))).visits += 1;
    byDay.set(day, books);
  }
  return books;
}

function addedUp(stats: Stats): StatsTotals {
  let seconds = 0;
  let visits = 0;
  const books = new Map<string, BookTotals>();
  for (const key of Object.keys(stats)) {
    const day = stats[key];
    seconds += day.seconds;
    visits += day.pages.length;
    for (const [id, own] of dayBooks(day)) {
      const sum = bookTotals(books, id);
      sum.seconds += own.seconds;
      sum.visits += own.visits;
    }
  }
  return { seconds, visits, books };
}

/** The totals of `from` with the changed days taken out and put in again; `from` stays as it was. */
function changedBy(from: StatsTotals, changes: readonly DayChange[]): StatsTotals {
  let { seconds, visits } = from;
  const books = new Map(from.books);
  const copied = new Set<string>();
  const apply = (day: DayStats, sign: number) => {
    seconds += sign * day.seconds;
    visits += sign * day.pages.length;
    for (const [id, own] of dayBooks(day)) {
      if (!copied.has(id)) {
        books.set(id, { seconds: 0, visits: 0, ...books.get(id) });
        copied.add(id);
      }
      const sum = books.get(id)!;
      sum.seconds += sign * own.seconds;
      sum.visits += sign * own.visits;
    }
  };
  for (const change of changes) {
    if (change.before) apply(change.before, -1);
    if (change.after) apply(change.after, 1);
  }
  return { seconds, visits, books };
}

// Beyond this many changed days (a restore, a first load) the map is added up afresh.
const fewChanges = 16;
let latest: { stats: Stats; totals: StatsTotals } | undefined;

export function statsTotals(stats: Stats): StatsTotals {
  let totals = byStats.get(stats);
  if (!totals) {
    const changes = latest ? dayChanges(latest.stats, stats) : undefined;
    totals = latest && changes && changes.length <= fewChanges ? changedBy(latest.totals, changes) : addedUp(stats);
    byStats.set(stats, totals);
  }
  latest = { stats, totals };
  return totals;
}
