// Which books the library panel shows: the tab or shelf filter, the search over title, author and
// tags, and the tab counts (always over the whole library, never narrowed by the search).
import { bookStatus, type ListedBook } from "./listedBook";
import { sortedBooks, type LibrarySort } from "./librarySort";

export type LibraryTab = "all" | "favorites" | "reading" | "want" | "finished";
export type LibraryFilter = LibraryTab | `shelf:${string}`;

export const libraryTabs: readonly LibraryTab[] = ["all", "favorites", "reading", "want", "finished"];

const shelfPrefix = "shelf:";

export function shelfFilter(name: string): LibraryFilter {
  return `${shelfPrefix}${name}`;
}

// The shelf name a filter selects, or null when the filter is not a shelf.
export function selectedShelf(filter: string): string | null {
  return filter.startsWith(shelfPrefix) ? filter.slice(shelfPrefix.length) : null;
}

export function matchesFilter(book: ListedBook, filter: string): boolean {
  if (filter === "all") return true;
  if (filter === "favorites") return book.favorite;
  const shelf = selectedShelf(filter);
  if (shelf !== null) return book.shelves?.includes(shelf) ?? false;
  return bookStatus(book) === filter;
}

export function searchQuery(text: string): string {
  return text.trim().toLocaleLowerCase();
}

// Books are replaced, never mutated, so each record's lower-cased search text can be kept until
// the record itself goes away; typing then costs one substring test per book.
const searchTexts = new WeakMap<ListedBook, string>();

export function bookSearchText(book: ListedBook): string {
  let text = searchTexts.get(book);
  if (text === undefined) {
    text = [book.title, book.author, ...book.tags].join(" ").toLocaleLowerCase();
    searchTexts.set(book, text);
  }
  return text;
}

// `query` is already trimmed and lower-cased (searchQuery); the empty query matches every book.
export function matchesSearch(book: ListedBook, query: string): boolean {
  return query === "" || bookSearchText(book).includes(query);
}

// Sorting first and filtering the sorted list gives the same list as the other way round (the
// sort is stable and filtering keeps order), and lets the sorted order be reused while typing.
export function filterAndSortBooks<B extends ListedBook>(
  books: readonly B[],
  search: string,
  sort: LibrarySort | string,
  filter: string = "all",
): B[] {
  const query = searchQuery(search);
  return sortedBooks(books, sort).filter((book) => matchesFilter(book, filter) && matchesSearch(book, query));
}

export function tabCounts(books: readonly ListedBook[]): Record<LibraryTab, number> {
  const counts: Record<LibraryTab, number> = { all: 0, favorites: 0, reading: 0, want: 0, finished: 0 };
  for (const book of books) {
    counts.all += 1;
    if (book.favorite) counts.favorites += 1;
    counts[bookStatus(book)] += 1;
  }
  return counts;
}
