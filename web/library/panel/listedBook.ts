// The fields of a library book that the panel's list logic reads: a read-only view of the store's
// book record, with the status rule the panel's tabs and dialog share.
import type { Book, BookStatus } from "../../core/records";

export { progressPercent } from "../../core/progress";

export type ReadingStatus = BookStatus;

export const readingStatuses: readonly ReadingStatus[] = ["want", "reading", "finished"];

export type ListedBook = Readonly<
  Pick<
    Book,
    | "id"
    | "title"
    | "author"
    | "pageCount"
    | "addedAt"
    | "lastOpenedAt"
    | "favorite"
    | "progress"
    | "status"
    | "finishedAt"
  >
> & {
  readonly tags: readonly string[];
  readonly shelves?: readonly string[];
};

// An absent status, or one no version of the interface writes, counts as "want".
export function bookStatus(book: { readonly status?: string }): ReadingStatus {
  return book.status === "reading" || book.status === "finished" ? book.status : "want";
}
