// The backup export: the store's state with every book file as Base64, written as compact JSON.
// Inside the desktop host the page sends only the records and the order of the books, and the host
// writes each book's Base64 into the file itself; in a browser the text is built as a sequence of
// parts (each book's Base64 in pieces of its own) in one blob. Neither holds the whole backup.
import { saveBlobAs } from "../../core/files";
import { invokeCommand } from "../../core/framework";
import { onDesktopHost } from "../../core/hostPath";
import { translator } from "../../core/i18n/i18n";
import type { Book } from "../../core/records";
import { isCoverAddress, storageClient, type StorageClient } from "../../core/storageClient";
import { useAppStore, type AppStore } from "../../core/store";
import { base64Pieces, encodePieceBytes } from "./base64";

export interface ExportDeps {
  store: { getState(): Pick<AppStore, "books" | "snapshots" | "preferences" | "stats" | "designs" | "words" | "flush"> };
  storage: Pick<StorageClient, "readFile" | "all">;
  save: (blob: Blob, fileName: string) => Promise<boolean>;
  now: () => Date;
  /** When it answers a writer, the host writes the file (false when the save dialog was cancelled). */
  hostWriter?: () => ((document: BackupDocument, fileName: string) => Promise<boolean>) | null;
}

const defaultDeps: ExportDeps = {
  store: useAppStore,
  storage: storageClient,
  save: (blob, fileName) => saveBlobAs(blob, fileName, translator.t("backup")),
  now: () => new Date(),
  hostWriter: () => (onDesktopHost() ? writeBackupOnHost : null),
};

/** The backup around its book files: the text before the first, the books in file order, the text after. */
export interface BackupDocument {
  head: string;
  books: Book[];
  tail: string;
}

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

type BackupState = Pick<AppStore, "books" | "snapshots" | "preferences" | "stats" | "designs" | "words">;

/**
 * The compact JSON text of {format, version, books, snapshots, preferences, stats, files, designs,
 * words} is `head`, then `"<id>":"<Base64>"` for each of `books` joined by commas, then `tail`.
 */
export function backupDocument(state: BackupState): BackupDocument {
  return {
    head:
      `{"format":"varek-backup","version":1${member("books", state.books)}${member("snapshots", state.snapshots)}` +
      `${member("preferences", state.preferences)}${member("stats", state.stats)},"files":{`,
    books: filesOrder(state.books),
    tail: `}${member("designs", state.designs)}${member("words", state.words)}}`,
  };
}

/** The blob of the backup: byte for byte the text `backupDocument` describes. */
export async function buildBackupBlob(
  state: BackupState,
  readFile: (id: string) => Promise<Uint8Array>,
  pieceBytes = encodePieceBytes,
): Promise<Blob> {
  const document = backupDocument(state);
  const parts: BlobPart[] = [document.head];
  let first = true;
  for (const book of document.books) {
    const bytes = await readFile(book.id);
    // One blob per book, made from the Base64 pieces of its file.
    parts.push(`${first ? "" : ","}${JSON.stringify(book.id)}:"`, new Blob([...base64Pieces(bytes, pieceBytes)]), `"`);
    first = false;
  }
  parts.push(document.tail);
  return new Blob(parts, { type: "application/json" });
}

/** The host writes the backup file, reading each book file itself: the books never cross the bridge. */
export async function writeBackupOnHost(document: BackupDocument, fileName: string): Promise<boolean> {
  // The save dialog is titled with the action that saves.
  const options = { defaultPath: fileName, title: translator.t("backup") };
  const path = await invokeCommand<string | null>("plugin:dialog|save", { options });
  if (typeof path !== "string" || path === "") return false;
  await invokeCommand("export_backup", { path, head: document.head, books: document.books.map((book) => book.id), tail: document.tail });
  return true;
}

/** The books with their pictures: a cover the page shows by its address is read from the store. */
export async function withStoredCovers(books: Book[], storage: Pick<StorageClient, "all">): Promise<Book[]> {
  if (!books.some((book) => isCoverAddress(book.cover))) return books;
  const stored = await storage.all<Book>("books", { storedCovers: true });
  const covers = new Map(stored.map((book) => [book.id, book.cover]));
  return books.map((book) => (isCoverAddress(book.cover) ? { ...book, cover: covers.get(book.id) ?? "" } : book));
}

/** Saves a backup of the whole library; false when the save dialog was cancelled. */
export async function exportBackup(deps: ExportDeps = defaultDeps): Promise<boolean> {
  await deps.store.getState().flush();
  // After the flush: it folds the open book's position into its record.
  const current = deps.store.getState();
  const state = { ...current, books: await withStoredCovers(current.books, deps.storage) };
  const fileName = backupFileName(deps.now());
  const hostWriter = deps.hostWriter?.();
  if (hostWriter) return hostWriter(backupDocument(state), fileName);
  const blob = await buildBackupBlob(state, (id) => deps.storage.readFile(id));
  return deps.save(blob, fileName);
}
