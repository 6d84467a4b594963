// Opening a PDF that may need a password: the password that opened a file is kept in memory only,
// under the file's hash during its import and under the book id afterwards, and never stored.
import type { PdfDocument } from "../pdf/engine";
import { canceled, coded } from "./importToast";

/** Passwords that opened PDFs, for as long as the interface runs. */
export type PdfPasswords = Map<string, string>;

export interface PasswordOpener {
  openPdf(bytes: Uint8Array, password?: string): Promise<PdfDocument>;
  /** Resolves with the typed password; rejects with "CANCELED" when the dialog is closed. */
  promptPassword(wrong: boolean): Promise<string>;
  passwords: PdfPasswords;
}

const never = () => false;

/**
 * Opens the PDF, asking for its password until it opens or the user gives up. The first attempt uses
 * the remembered password (or none); each later one the typed text, with the wrong-password line after
 * a failed try. Rejects with "CANCELED" when cancelled or the dialog is closed, or with the engine's error.
 */
export async function openPdfWithPassword(
  deps: PasswordOpener,
  bytes: Uint8Array,
  key: string,
  isCancelled: () => boolean = never,
): Promise<PdfDocument> {
  let password = deps.passwords.get(key);
  let wrong = false;
  while (!isCancelled()) {
    try {
      const doc = await deps.openPdf(bytes, password);
      if (password !== undefined) deps.passwords.set(key, password);
      return doc;
    } catch (error) {
      if ((error as { name?: unknown } | null)?.name !== "PasswordException") throw error;
    }
    if (isCancelled()) break;
    wrong = password !== undefined;
    password = await deps.promptPassword(wrong);
  }
  throw coded(canceled);
}
