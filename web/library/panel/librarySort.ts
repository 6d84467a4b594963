// The orders of the library list. Every order is a stable sort, so books that compare equal keep
// the store's order.
import { progressPercent, type ListedBook } from "./listedBook";

export type LibrarySort = "recent" | "added" | "title" | "author" | "progress";

export const librarySorts: readonly LibrarySort[] = ["recent", "added", "title", "author", "progress"];

// The platform's default locale comparison; one collator is far cheaper than localeCompare per pair.
let collator: Intl.Collator | undefined;
export function compareText(a: string, b: string): number {
  collator ??= new Intl.Collator();
  return collator.compare(a, b);
}

// Time stamps are ISO 8601 texts of one shape, so plain text order is time order.
function newestFirst(a: string, b: string): number {
  return a < b ? 1 : a > b ? -1 : 0;
}

// When the book was last opened, or added when it never was.
export function recentKey(book: Pick<ListedBook, "lastOpenedAt" | "addedAt">): string {
  return book.lastOpenedAt || book.addedAt;
}

export function compareBooks(sort: LibrarySort | string): (a: ListedBook, b: ListedBook) => number {
  switch (sort) {
    case "title":
      return (a, b) => compareText(a.title, b.title);
    case "author":
      return (a, b) => compareText(a.author, b.author);
    case "progress":
      return (a, b) => progressPercent(b) - progressPercent(a);
    case "added":
      return (a, b) => newestFirst(a.addedAt, b.addedAt);
    default:
      return (a, b) => newestFirst(recentKey(a), recentKey(b));
  }
}

// A new sorted list; unknown sort values sort as "recent".
export function sortBooks<B extends ListedBook>(books: readonly B[], sort: LibrarySort | string): B[] {
  return [...books].sort(compareBooks(sort));
}

// The store replaces its book list on every change and never edits it in place, so a list's sorted
// orders can be kept while the list lives: typing a search then filters an already sorted list.
// Callers must not mutate a list after passing it here.
const sortedLists = new WeakMap<readonly ListedBook[], Map<string, readonly ListedBook[]>>();
let lastList: readonly ListedBook[] | undefined;

// The one index at which `next` holds another record than `previous`, or -1 when they differ in
// any other way (length, or more than one record).
function onlyReplaced(previous: readonly ListedBook[], next: readonly ListedBook[]): number {
  if (previous.length !== next.length) return -1;
  let at = -1;
  for (let i = 0; i < next.length; i++) {
    if (previous[i] === next[i]) continue;
    if (at !== -1 || previous[i].id !== next[i].id) return -1;
    at = i;
  }
  return at;
}

// Reading replaces the open book's record at every scroll step. When that record keeps its sort
// key, a stable sort puts it where it was, so the previous order is carried over with the new
// record in its place instead of sorting the whole library again.
function carriedOrder(books: readonly ListedBook[], sort: string): readonly ListedBook[] | undefined {
  const previous = lastList;
  if (!previous || previous === books) return undefined;
  const before = sortedLists.get(previous)?.get(sort);
  if (!before) return undefined;
  const at = onlyReplaced(previous, books);
  if (at === -1 || compareBooks(sort)(previous[at], books[at]) !== 0) return undefined;
  const order = before.slice();
  order[order.indexOf(previous[at])] = books[at];
  return order;
}

export function sortedBooks<B extends ListedBook>(books: readonly B[], sort: LibrarySort | string): readonly B[] {
  let bySort = sortedLists.get(books);
  if (!bySort) {
    bySort = new Map();
    sortedLists.set(books, bySort);
  }
  let sorted = bySort.get(sort);
  if (!sorted) {
    sorted = carriedOrder(books, sort) ?? sortBooks(books, sort);
    bySort.set(sort, sorted);
  }
  lastList = books;
  return sorted as readonly B[];
}
