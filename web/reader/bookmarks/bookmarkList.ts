// The order and removal rules of a book's bookmarks: listed by page, removed page by page.
import type { Bookmark } from "../../core/records";

/** The bookmarks by page, ascending; bookmarks of one page keep their stored order. */
export function bookmarksByPage(bookmarks: readonly Bookmark[]): Bookmark[] {
  return [...bookmarks].sort((a, b) => a.page - b.page);
}

/** Every bookmark but those of the page (a restored backup may hold two on one page). */
export function withoutPage(bookmarks: readonly Bookmark[], page: number): Bookmark[] {
  return bookmarks.filter((bookmark) => bookmark.page !== page);
}
