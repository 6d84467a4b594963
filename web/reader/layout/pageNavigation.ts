// The toolbar's page moves, the page field, the bookmark state and the resume notice.
import { clampPage } from "../../core/progress";

// Where a typed page goes: empty or non-numeric text is page 1, a fraction the nearest page,
// a number past the end the last page. Entries are never refused.
export function pageEntryTarget(text: string, pageCount: number): number {
  return clampPage(Number(text), pageCount);
}

export function previousPageTarget(page: number, step: number, pageCount: number): number {
  return clampPage(page - step, pageCount);
}

export function nextPageTarget(page: number, step: number, pageCount: number): number {
  return clampPage(page + step, pageCount);
}

export function canGoPrevious(page: number): boolean {
  return page > 1;
}

export function canGoNext(page: number, pageCount: number): boolean {
  return page < pageCount;
}

export function isPageBookmarked(bookmarks: readonly { readonly page: number }[], page: number): boolean {
  return bookmarks.some((bookmark) => bookmark.page === page);
}

// Shown at mount when the book was left past its first page.
export function showsResumeNotice(storedPage: number): boolean {
  return storedPage > 1;
}
