// Test double of the storage client: records and files in memory, a log of every call, and switches
// that make chosen calls fail or wait, to show what the store does around a write.
import type { Collection, StorageClient } from "./storageClient";

export interface StorageCall {
  op: "all" | "get" | "put" | "remove" | "saveFile" | "readFile" | "deleteFile";
  collection?: Collection;
  id?: string;
  value?: unknown;
}

type Match = (call: StorageCall) => boolean;

export interface MemoryStorage extends StorageClient {
  records: Map<Collection, Map<string, string>>;
  files: Map<string, Uint8Array>;
  calls: StorageCall[];
  /** Calls that match fail with "disk full" until the returned function is called. */
  failWhen(match: Match): () => void;
  /** Calls that match wait until the returned function is called. */
  holdWhen(match: Match): () => void;
  /** The stored record, parsed, or undefined. */
  stored<T = unknown>(collection: Collection, id: string): T | undefined;
  seed(collection: Collection, id: string, value: unknown): void;
}

export function createMemoryStorage(): MemoryStorage {
  const failures = new Set<Match>();
  const holds = new Map<Match, Promise<void>>();

  const table = (collection: Collection) => {
    let rows = storage.records.get(collection);
    if (!rows) storage.records.set(collection, (rows = new Map()));
    return rows;
  };

  async function enter(call: StorageCall) {
    storage.calls.push(call);
    for (const [match, released] of holds) if (match(call)) await released;
    for (const match of failures) if (match(call)) throw new Error("disk full");
  }

  const storage: MemoryStorage = {
    records: new Map(),
    files: new Map(),
    calls: [],
    failWhen(match) {
      failures.add(match);
      return () => failures.delete(match);
    },
    holdWhen(match) {
      let release = () => {};
      holds.set(match, new Promise<void>((resolve) => (release = resolve)));
      return () => {
        holds.delete(match);
        release();
      };
    },
    stored(collection, id) {
      const text = storage.records.get(collection)?.get(id);
      return text === undefined ? undefined : JSON.parse(text);
    },
    seed(collection, id, value) {
      table(collection).set(id, JSON.stringify(value));
    },
    async all<T>(collection: Collection) {
      await enter({ op: "all", collection });
      return [...table(collection).values()].map((text) => JSON.parse(text) as T);
    },
    async get<T>(collection: Collection, id: string) {
      await enter({ op: "get", collection, id });
      const text = table(collection).get(id);
      return text === undefined ? undefined : (JSON.parse(text) as T);
    },
    async put(collection, id, value) {
      await enter({ op: "put", collection, id, value });
      table(collection).set(id, JSON.stringify(value));
    },
    async remove(collection, id) {
      await enter({ op: "remove", collection, id });
      table(collection).delete(id);
    },
    async saveFile(id, bytes) {
      await enter({ op: "saveFile", id });
      storage.files.set(id, bytes.slice());
    },
    async readFile(id) {
      await enter({ op: "readFile", id });
      const bytes = storage.files.get(id);
      if (!bytes) throw new Error("PDF_MISSING");
      return bytes.slice();
    },
    async deleteFile(id) {
      await enter({ op: "deleteFile", id });
      storage.files.delete(id);
    },
  };
  return storage;
}

/** Local storage in memory; `broken` makes every write throw, as a full or refused store does. */
export function createMemoryLocal(entries: Record<string, string> = {}) {
  const map = new Map(Object.entries(entries));
  const local = {
    entries: map,
    broken: false,
    get length() {
      return map.size;
    },
    key: (index: number) => [...map.keys()][index] ?? null,
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => {
      if (local.broken) throw new Error("QuotaExceededError");
      map.set(key, value);
    },
    removeItem: (key: string) => {
      if (local.broken) throw new Error("QuotaExceededError");
      map.delete(key);
    },
  };
  return local;
}
