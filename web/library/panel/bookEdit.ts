// What saving the book dialog stores: the checked title, the tags, the status with its finishing
// time, the shelves, and the declared directions of the texts that were not retyped.
import type { DeclaredDirection, TextDirection } from "../../core/records";
import { fieldDirection } from "../../core/rtlText";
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
  // Present in every change; undefined removes the field from the stored record.
  direction: DeclaredDirection | undefined;
}

/** The dir of a field: the book's declaration while the text is the one it was declared for, else its own letters'. */
export function declaredDirection(text: string, declaredText: string | undefined, declared: TextDirection | undefined): TextDirection | undefined {
  return declared !== undefined && text === declaredText ? declared : fieldDirection(text);
}

// A declaration holds for the text it was made for: a retyped title or author drops its own.
function keptDirection(
  book: { readonly title?: string; readonly author?: string; readonly direction?: DeclaredDirection },
  title: string,
  author: string,
): DeclaredDirection | undefined {
  const kept: DeclaredDirection = {};
  if (book.direction?.title && title === book.title) kept.title = book.direction.title;
  if (book.direction?.author && author === book.author) kept.author = book.direction.author;
  return kept.title || kept.author ? kept : undefined;
}

// The patch for the store, or null when the title is blank and the dialog must not save.
export function bookEditPatch(
  book: { readonly finishedAt?: string; readonly title?: string; readonly author?: string; readonly direction?: DeclaredDirection },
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
    direction: keptDirection(book, title, form.author),
    ...statusChange(book, form.status, now),
  };
}

// The file size as the dialog shows it: megabytes with one decimal.
export function formatSizeMb(size: number): string {
  return `${(size / 1048576).toFixed(1)} MB`;
}
