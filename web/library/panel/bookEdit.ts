// What saving the book dialog stores: the checked title, the tags, the status with its finishing
// time, and the shelves.
import { bookStatus, type ReadingStatus } from "./listedBook";

// The title as stored, or null when nothing but blanks was typed (such a title is refused).
export function editedTitle(text: string): string | null {
  const title = text.trim();
  return title === "" ? null : title;
}

export interface StatusChange {
  status: ReadingStatus;
  // Present in every change; undefined removes the field from the stored record.
  finishedAt: string | undefined;
}

// Finishing keeps the first finishing time; any other status drops it.
export function statusChange(
  book: { readonly finishedAt?: string },
  status: string | undefined,
  now: string,
): StatusChange {
  const next = bookStatus({ status });
  if (next !== "finished") return { status: next, finishedAt: undefined };
  return { status: next, finishedAt: book.finishedAt || now };
}

export interface BookEditForm {
  title: string;
  author: string;
  tags: readonly string[];
  status?: string;
  shelves?: readonly string[];
}

export interface BookEditPatch extends StatusChange {
  title: string;
  author: string;
  tags: string[];
  shelves: string[];
}

// The patch for the store, or null when the title is blank and the dialog must not save.
export function bookEditPatch(
  book: { readonly finishedAt?: string },
  form: BookEditForm,
  now: string,
): BookEditPatch | null {
  const title = editedTitle(form.title);
  if (title === null) return null;
  return {
    title,
    author: form.author,
    tags: [...form.tags],
    shelves: [...(form.shelves ?? [])],
    ...statusChange(book, form.status, now),
  };
}

// The file size as the dialog shows it: megabytes with one decimal.
export function formatSizeMb(size: number): string {
  return `${(size / 1048576).toFixed(1)} MB`;
}
