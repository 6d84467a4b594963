// The bookmark toggle of the current page: removes every bookmark of the page, or appends one.
import type { Bookmark } from "../core/records";

export function toggleBookmark(bookmarks: readonly Bookmark[], page: number, label: string): Bookmark[] {
  if (bookmarks.some((bookmark) => bookmark.page === page)) return bookmarks.filter((bookmark) => bookmark.page !== page);
  return [...bookmarks, { page, label }];
}
