// A book's highlights, notes and bookmarks as a Markdown text, in reading order: annotations by
// page and then by age, bookmarks by page. Texts go in as they are, without Markdown escaping.
import type { Annotation, Book } from "../../core/records";
import { bookmarksByPage } from "../bookmarks/bookmarkList";

/** The two translated texts an export carries, taken in the interface language of that moment. */
export interface NotesLabels {
  page: string;
  bookmarks: string;
}

/** The annotations by page, and within a page oldest first (time stamps compare as text). */
export function sortedAnnotations(annotations: readonly Annotation[]): Annotation[] {
  return [...annotations].sort((a, b) => a.page - b.page || (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
}

export function notesToMarkdown(book: Pick<Book, "title" | "author" | "annotations" | "bookmarks">, labels: NotesLabels): string {
  let text = `# ${book.title}\n\n`;
  if (book.author !== "") text += `${book.author}\n\n`;
  text += sortedAnnotations(book.annotations)
    .map((annotation) => `## ${labels.page} ${annotation.page}\n\n> ${annotation.text.replaceAll("\n", "\n> ")}\n\n${annotation.note}\n`)
    .join("\n");
  text += `\n## ${labels.bookmarks}\n\n`;
  text += bookmarksByPage(book.bookmarks)
    .map((bookmark) => `- ${bookmark.page}: ${bookmark.label}`)
    .join("\n");
  return `${text}\n`;
}
