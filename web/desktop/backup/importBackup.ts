// The restore: the whole chosen file is checked before anything is written or closed; then the
// open book is closed, books (file, then record, then local position), snapshots and settings are
// written straight to storage in the file's order, and the store loads everything again. A failure
// once writing has begun also reloads the store, so no record held from before the restore can
// later be written over a restored one.
import { CodedError, errorCodes } from "../../core/errorCodes";
import { removeLocalProgress, saveLocalProgress } from "../../core/progress";
import type { Book, ReadingProgress } from "../../core/records";
import { storageClient, type StorageClient } from "../../core/storageClient";
import { useAppStore, type AppStore } from "../../core/store";
import { readBackupFile, type ReadBackup } from "./backupReader";
import { readHostBackupFile } from "./hostBackupReader";
import { bookFileSaver, type SaveBookFile } from "./restoreBookFile";
import type { BackupFileText } from "./fileText";
import { storedLibraryAccepts } from "./storedLibrary";
import { checkBackup } from "./validateBackup";

export const invalidBackup = errorCodes.invalidBackup;

/** The chosen backup: a file the page reads, or one the user chose in the host's open dialog. */
export type BackupSource = Blob | { hostPath: string };

export interface RestoreDeps {
  store: { getState(): Pick<AppStore, "flush" | "setActive" | "initialize"> };
  storage: Pick<StorageClient, "all" | "put" | "saveFile">;
  read: (file: Blob) => Promise<ReadBackup>;
  /** Reads a file chosen in the host's open dialog; the host reads it, the page gets its outline. */
  readHost?: (path: string) => Promise<ReadBackup>;
  /** Keeps the restored position in the web view's local storage, which the store prefers. */
  keepPosition: (bookId: string, progress: ReadingProgress) => void;
  /** Stores a book's file from its text in the backup; by default decoded whole into `saveFile`. */
  saveBook?: SaveBookFile;
}

function keepLocalPosition(bookId: string, progress: ReadingProgress): void {
  try {
    saveLocalProgress(bookId, progress);
  } catch {
    // An older local copy must not win over the restored position: without room for the new one,
    // the record's position applies.
    try {
      removeLocalProgress(bookId);
    } catch {
      // No local storage at all: nothing older can win either.
    }
  }
}

const defaultDeps: RestoreDeps = {
  store: useAppStore,
  storage: storageClient,
  read: readBackupFile,
  readHost: readHostBackupFile,
  keepPosition: keepLocalPosition,
  saveBook: bookFileSaver(storageClient),
};

interface CheckedBackup {
  books: Book[];
  snapshots: { id: string }[];
  preferences: unknown;
  stats: unknown;
  designs?: unknown;
  words?: unknown;
  files: BackupFileText[];
}

async function readChecked(source: BackupSource, deps: RestoreDeps): Promise<CheckedBackup> {
  let parsed: ReadBackup;
  try {
    parsed = source instanceof Blob ? await deps.read(source) : await (deps.readHost ?? readHostBackupFile)(source.hostPath);
  } catch {
    throw new CodedError(invalidBackup);
  }
  let passes: boolean;
  try {
    passes = checkBackup(parsed.value, parsed.fileText);
  } catch {
    passes = false;
  }
  if (!passes) throw new CodedError(invalidBackup);
  const value = parsed.value as Omit<CheckedBackup, "files"> & { files: Record<string, unknown> };
  return {
    ...value,
    files: value.books.map((book) => parsed.fileText(value.files[book.id])!),
  };
}

async function refuseStoredConflicts(backup: CheckedBackup, storage: RestoreDeps["storage"]): Promise<void> {
  if (!storedLibraryAccepts(backup.books, await storage.all<Book>("books"))) throw new CodedError(invalidBackup);
}

/** Restores the library from a backup file; rejects with "INVALID_BACKUP" when the file is refused. */
export async function importBackup(source: BackupSource, deps: RestoreDeps = defaultDeps): Promise<void> {
  const { store, storage } = deps;
  const saveBook = deps.saveBook ?? (async (id, text, format) => storage.saveFile(id, await text.bytes(), format));
  const backup = await readChecked(source, deps);
  await refuseStoredConflicts(backup, storage);

  await store.getState().flush();
  store.getState().setActive(null);
  await store.getState().flush();
  // The flushes may have stored changes made since the check.
  await refuseStoredConflicts(backup, storage);

  try {
    for (const [index, book] of backup.books.entries()) {
      await saveBook(book.id, backup.files[index], book.format ?? "pdf");
      await storage.put("books", book.id, book);
      deps.keepPosition(book.id, book.progress);
    }
    for (const snapshot of backup.snapshots) await storage.put("snapshots", snapshot.id, snapshot);
    await storage.put("settings", "preferences", backup.preferences);
    await storage.put("settings", "stats", backup.stats);
    if (backup.designs !== undefined) await storage.put("settings", "designs", backup.designs);
    if (backup.words !== undefined) await storage.put("settings", "words", backup.words);
  } catch (error) {
    await store
      .getState()
      .initialize()
      .catch(() => {});
    throw error;
  }
  await store.getState().initialize();
}
