// Exports the open book's notes from the notes panel: the Markdown text or the Word package,
// saved under the book's name through the save dialog (or as a download in a browser).
import { saveBlobAs } from "../../core/files";
import { translator } from "../../core/i18n/i18n";
import type { Book } from "../../core/records";
import { showToast } from "../../core/shell/shellState";
import type { Notify } from "../../core/shell/slots";
import { docxMimeType, notesToDocx } from "./notesDocx";
import { notesFileName } from "./notesFileName";
import { notesToMarkdown, type NotesLabels } from "./notesMarkdown";

export const markdownMimeType = "text/markdown;charset=utf-8";

export interface ExportDeps {
  save(blob: Blob, fileName: string): Promise<boolean>;
  notify: Notify;
  labels(): NotesLabels;
}

const defaultDeps: ExportDeps = {
  save: (blob, fileName) => saveBlobAs(blob, fileName, translator.t("exportNotes")),
  notify: showToast,
  labels: () => ({ page: translator.t("page"), bookmarks: translator.t("bookmarks") }),
};

/**
 * Builds and saves the book's notes as Word (`word`) or Markdown. A saved file and a cancelled
 * save dialog show nothing; a file that could not be built or written shows the error toast.
 */
export async function exportNotesFile(book: Book, word: boolean, overrides: Partial<ExportDeps> = {}): Promise<void> {
  const deps = { ...defaultDeps, ...overrides };
  try {
    const labels = deps.labels();
    const blob = word
      ? new Blob([(await notesToDocx(book, labels)) as Uint8Array<ArrayBuffer>], { type: docxMimeType })
      : new Blob([notesToMarkdown(book, labels)], { type: markdownMimeType });
    await deps.save(blob, notesFileName(book, word ? "docx" : "md"));
  } catch {
    deps.notify("storageError", true);
  }
}
