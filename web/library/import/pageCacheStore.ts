// Where a converted book's cache is kept: beside its book file through the host's commands, or in
// the browser database beside the book's bytes. The host removes it with its book; in the browser
// the storage client does.
import { browserTransaction, pagesKey } from "../../core/browserDb";
import { blobBytes, toBytes } from "../../core/bytes";
import { invokeCommand } from "../../core/framework";
import { onDesktopHost } from "../../core/hostPath";

export interface PageCacheStore {
  /** The kept bytes, or undefined when there are none. */
  read(id: string): Promise<Uint8Array | undefined>;
  write(id: string, bytes: Uint8Array): Promise<void>;
}

const desktopPageCache: PageCacheStore = {
  async read(id) {
    const bytes = toBytes(await invokeCommand("book_cache_get", { id }, { bytesResult: true }));
    return bytes.length > 0 ? bytes : undefined;
  },
  async write(id, bytes) {
    // The bridge carries a Uint8Array raw, not as a JSON array of numbers.
    await invokeCommand("book_cache_put", { id, data: bytes });
  },
};

const browserPageCache: PageCacheStore = {
  async read(id) {
    const stored = await browserTransaction<unknown>("files", "readonly", (store) => store.get(pagesKey(id)));
    return stored instanceof Blob ? blobBytes(stored) : undefined;
  },
  async write(id, bytes) {
    // Kept only while its book is: a book removed meanwhile gets no cache.
    const blob = new Blob([bytes.slice()]);
    await browserTransaction("files", "readwrite", (store) => {
      const book = store.getKey(id);
      book.onsuccess = () => {
        if (book.result !== undefined) store.put(blob, pagesKey(id));
      };
      return book;
    });
  },
};

export const pageCacheStore: PageCacheStore = {
  read: (id) => (onDesktopHost() ? desktopPageCache : browserPageCache).read(id),
  write: (id, bytes) => (onDesktopHost() ? desktopPageCache : browserPageCache).write(id, bytes),
};
