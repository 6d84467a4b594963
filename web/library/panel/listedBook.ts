// The few fields of a library book that the panel's list logic reads, written out structurally so
// the store's full book record fits them as it is.
export type ReadingStatus = "want" | "reading" | "finished";

export const readingStatuses: readonly ReadingStatus[] = ["want", "reading", "finished"];

export interface ListedBook {
  readonly id: string;
  readonly title: string;
  readonly author: string;
  readonly tags: readonly string[];
  readonly pageCount: number;
  readonly addedAt: string;
  readonly lastOpenedAt: string;
  readonly favorite: boolean;
  readonly progress: { readonly page: number };
  // Typed as text so records that keep the status as plain text are accepted too.
  readonly status?: string;
  readonly finishedAt?: string;
  readonly shelves?: readonly string[];
}

// An absent or unknown status counts as "want".
export function bookStatus(book: Pick<ListedBook, "status">): ReadingStatus {
  return book.status === "reading" || book.status === "finished" ? book.status : "want";
}

// The rounded share of the book read: 0 on page 1, 100 on the last page, 0 for a one-page book.
// Same rule as the store's shared helper; kept here so the panel does not wait on it.
export function progressPercent(book: Pick<ListedBook, "pageCount" | "progress">): number {
  return Math.round(((book.progress.page - 1) / Math.max(1, book.pageCount - 1)) * 100);
}
