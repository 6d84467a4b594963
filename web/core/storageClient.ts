// The one door to stored data: records and book files, kept by the desktop host's commands or, in a
// plain browser, by the browser database. The path is chosen at every call.
import { browserTransaction, pagesKey } from "./browserDb";
import { blobBytes, toBytes } from "./bytes";
import { invokeCommand } from "./framework";
import { onDesktopHost } from "./hostPath";
import type { BookFormat } from "./records";

export type Collection = "books" | "snapshots" | "settings" | "reading_sessions";

/** Inside the desktop host a listed book's cover is this address and the book id, shown as an image. */
export const coverAddressStart = "varek://localhost/cover/";

export function isCoverAddress(cover: unknown): boolean {
  return typeof cover === "string" && cover.startsWith(coverAddressStart);
}

export interface ListOptions {
  /** Books with their stored covers rather than the covers' addresses (the backup needs the pictures). */
  storedCovers?: boolean;
}

export interface StorageClient {
  /** Every record of the collection; a book written back with its cover's address keeps its cover. */
  all<T = unknown>(collection: Collection, options?: ListOptions): Promise<T[]>;
  /** The record under id, or undefined when there is none. */
  get<T = unknown>(collection: Collection, id: string): Promise<T | undefined>;
  /** Stores the record under id, replacing an older one. */
  put(collection: Collection, id: string, value: unknown): Promise<void>;
  remove(collection: Collection, id: string): Promise<void>;
  /** Stores a book's bytes; the host checks them against the format ("pdf" unless named). */
  saveFile(id: string, bytes: Uint8Array, format?: BookFormat): Promise<void>;
  /** A book's bytes; in a plain browser a missing file rejects with "PDF_MISSING". */
  readFile(id: string): Promise<Uint8Array>;
  deleteFile(id: string): Promise<void>;
}

function recordText(value: unknown): string {
  const text = JSON.stringify(value);
  if (text === undefined) throw new Error("A record must be a JSON value");
  return text;
}

function asList(records: unknown): unknown[] {
  if (!Array.isArray(records)) throw new Error("store_list answered something other than a list");
  return records;
}

/** How many answers the library's list comes in. */
export const listParts = 8;
let listings = 0;

// The library's list in parts of one read on the host, asked for at once and joined in their order:
// a list of 10,000 books (6 MB) reaches the page sooner in eight answers than in one.
async function listInParts(args: Record<string, string>): Promise<unknown[]> {
  const listing = `${Date.now().toString(36)}-${(listings += 1)}-${Math.random().toString(36).slice(2, 10)}`;
  const asked = Array.from({ length: listParts }, (_, part) =>
    invokeCommand<unknown>("store_list", { ...args, listing, part, parts: listParts }),
  );
  return (await Promise.all(asked)).flatMap(asList);
}

/** The host's record store and book files, one command per call (the library's list, eight). */
export const desktopStorage: StorageClient = {
  async all<T>(collection: Collection, options?: ListOptions) {
    // The records come as values in one array: one parse of the answer instead of one more a record.
    // With the covers themselves (a backup: 14 KB a book) the answer is hundreds of megabytes and
    // comes as a response body, in pieces; the library's list, a few megabytes, comes as messages,
    // which reach the page much sooner than a body's 8 KB pieces.
    const covers = options?.storedCovers === true;
    const args = { collection, records: "values", ...(covers ? { covers: "stored" } : {}) };
    if (collection === "books" && !covers) return (await listInParts(args)) as T[];
    const records = await invokeCommand<unknown>("store_list", args, covers ? { largeResult: true } : undefined);
    return asList(records) as T[];
  },
  async get<T>(collection: Collection, id: string) {
    const text = await invokeCommand<string | null>("store_get", { collection, id });
    if (text === null || text === undefined || text === "") return undefined;
    return JSON.parse(text) as T;
  },
  async put(collection, id, value) {
    await invokeCommand("store_put", { collection, id, value: recordText(value) });
  },
  async remove(collection, id) {
    await invokeCommand("store_delete", { collection, id });
  },
  async saveFile(id, bytes, format = "pdf") {
    // The bridge carries a Uint8Array raw, not as a JSON array of numbers.
    await invokeCommand("file_put", { id, data: bytes, format });
  },
  async readFile(id) {
    return toBytes(await invokeCommand("file_get", { id }, { bytesResult: true }));
  },
  async deleteFile(id) {
    await invokeCommand("file_delete", { id });
  },
};

/** The browser database: records as objects, book bytes as blobs. */
export const browserStorage: StorageClient = {
  all<T>(collection: Collection) {
    return browserTransaction<T[]>(collection, "readonly", (store) => store.getAll());
  },
  async get<T>(collection: Collection, id: string) {
    const value = await browserTransaction<T | undefined>(collection, "readonly", (store) => store.get(id));
    return value ?? undefined;
  },
  async put(collection, id, value) {
    // Stored as the same plain data the host would keep: fields set to nothing are left out.
    const record: unknown = JSON.parse(recordText(value));
    await browserTransaction(collection, "readwrite", (store) => store.put(record, id));
  },
  async remove(collection, id) {
    await browserTransaction(collection, "readwrite", (store) => store.delete(id));
  },
  async saveFile(id, bytes) {
    const blob = new Blob([bytes.slice()]);
    // Pages cut from an older file of the book are not this file's.
    await browserTransaction("files", "readwrite", (store) => {
      store.delete(pagesKey(id));
      return store.put(blob, id);
    });
  },
  async readFile(id) {
    const stored = await browserTransaction<unknown>("files", "readonly", (store) => store.get(id));
    if (stored === undefined || stored === null) throw new Error("PDF_MISSING");
    return stored instanceof Blob ? blobBytes(stored) : toBytes(stored);
  },
  async deleteFile(id) {
    await browserTransaction("files", "readwrite", (store) => {
      store.delete(pagesKey(id));
      return store.delete(id);
    });
  },
};

function path(): StorageClient {
  return onDesktopHost() ? desktopStorage : browserStorage;
}

/** The storage client the application uses: the host inside the desktop, else the browser database. */
export const storageClient: StorageClient = {
  all: (collection, options) => path().all(collection, options),
  get: (collection, id) => path().get(collection, id),
  put: (collection, id, value) => path().put(collection, id, value),
  remove: (collection, id) => path().remove(collection, id),
  saveFile: (id, bytes, format) => path().saveFile(id, bytes, format),
  readFile: (id) => path().readFile(id),
  deleteFile: (id) => path().deleteFile(id),
};
