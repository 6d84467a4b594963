// Reads a backup file the user chose in the host's open dialog without its book files crossing to
// the page: the host scans the file and answers the document with a placeholder for each book's
// Base64 text, and the page parses and checks that. Each book stays in the file until the host
// restores it from its byte range.
import { invokeCommand } from "../../core/framework";
import { base64ToBytes } from "./base64";
import { fileTextOf, foundTextForm, type FoundText, type ReadBackup } from "./backupReader";
import type { BackupFileText } from "./fileText";

/** What the host's scan answers: the document's bytes in Base64, and the texts it left out. */
export interface BackupOutline {
  document: string;
  texts: FoundText[];
}

function inHostFileText(path: string, text: FoundText): BackupFileText {
  const inPage = () => Promise.reject(new Error("the book's text stays in the host's file"));
  return {
    ...foundTextForm(text),
    bytes: inPage,
    // eslint-disable-next-line require-yield -- never read: the host restores the book itself
    textPieces: async function* () {
      await inPage();
    },
    inHostFile: { path, start: text.start, end: text.end },
  };
}

/** Reads and parses the chosen backup file at `path`; rejects with the parse error when it is not JSON. */
export async function readHostBackupFile(path: string): Promise<ReadBackup> {
  const marker = `@${crypto.randomUUID()}:`;
  const outline = await invokeCommand<BackupOutline>("scan_backup", { path, marker });
  // Decoded as Blob.text() decodes the file in a browser.
  const value: unknown = JSON.parse(new TextDecoder().decode(base64ToBytes(outline.document)));
  const texts = new Map(outline.texts.map((text, index) => [marker + index, inHostFileText(path, text)]));
  return { value, fileText: fileTextOf(texts) };
}
