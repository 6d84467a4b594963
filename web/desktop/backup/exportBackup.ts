// The backup export: the store's state with every book file as Base64, written as compact JSON.
// The text is built as a sequence of parts (each book's Base64 in pieces of its own) in one blob,
// so the whole backup never exists as one string.
import { saveBlobAs } from "../../core/files";
import { translator } from "../../core/i18n/i18n";
import type { Book } from "../../core/records";
import { storageClient, type StorageClient } from "../../core/storageClient";
import { useAppStore, type AppStore } from "../../core/store";
import { base64Pieces, encodePieceBytes } from "./base64";

export interface ExportDeps {
  store: { getState(): Pick<AppStore, "books" | "snapshots" | "preferences" | "stats" | "designs" | "words" | "flush"> };
  storage: Pick<StorageClient, "readFile">;
  save: (blob: Blob, fileName: string) => Promise<boolean>;
  now: () => Date;
}

const defaultDeps: ExportDeps = {
  store: useAppStore,
  storage: storageClient,
  save: (blob, fileName) => saveBlobAs(blob, fileName, translator.t("backup")),
  now: () => new Date(),
};

/** "varek-backup-" and the date in UTC, as year, month and day. */
export function backupFileName(now: Date): string {
  return `varek-backup-${now.toISOString().slice(0, 10)}.json`;
}

// JSON.stringify writes an object's members in the order the object holds them: integer-like keys
// first. The files object is written as JSON.stringify would write the object built from the ids.
function filesOrder(books: readonly Book[]): Book[] {
  const byId = new Map(books.map((book) => [book.id, book]));
  return Object.keys(Object.fromEntries(books.map((book) => [book.id, true]))).map((id) => byId.get(id)!);
}

// One member after the first, as JSON.stringify writes it (a member without a value is left out).
function member(key: string, value: unknown): string {
  const text = JSON.stringify(value);
  return text === undefined ? "" : `,${JSON.stringify(key)}:${text}`;
}

/**
 * The blob of the backup: byte for byte the compact JSON text of
 * {format, version, books, snapshots, preferences, stats, files, designs, words}.
 */
export async function buildBackupBlob(
  state: Pick<AppStore, "books" | "snapshots" | "preferences" | "stats" | "designs" | "words">,
  readFile: (id: string) => Promise<Uint8Array>,
  pieceBytes = encodePieceBytes,
): Promise<Blob> {
  const parts: BlobPart[] = [
    `{"format":"varek-backup","version":1${member("books", state.books)}${member("snapshots", state.snapshots)}`,
    `${member("preferences", state.preferences)}${member("stats", state.stats)},"files":{`,
  ];
  let first = true;
  for (const book of filesOrder(state.books)) {
    const bytes = await readFile(book.id);
    // One blob per book, made from the Base64 pieces of its file.
    parts.push(`${first ? "" : ","}${JSON.stringify(book.id)}:"`, new Blob([...base64Pieces(bytes, pieceBytes)]), `"`);
    first = false;
  }
  parts.push(`}${member("designs", state.designs)}${member("words", state.words)}}`);
  return new Blob(parts, { type: "application/json" });
}

/** Saves a backup of the whole library; false when the save dialog was cancelled. */
export async function exportBackup(deps: ExportDeps = defaultDeps): Promise<boolean> {
  const state = deps.store.getState();
  await state.flush();
  const blob = await buildBackupBlob(state, (id) => deps.storage.readFile(id));
  return deps.save(blob, backupFileName(deps.now()));
}
