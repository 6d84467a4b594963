// A page cache kept in memory for the import's tests, with the host's rule that a cache is only
// kept while its book has a file.
import type { PageCacheStore } from "./pageCacheStore";

export interface MemoryPageCache extends PageCacheStore {
  kept: Map<string, Uint8Array>;
  /** Ids whose book file is gone; by default every book has one. */
  gone: Set<string>;
}

export function memoryPageCache(): MemoryPageCache {
  const kept = new Map<string, Uint8Array>();
  const gone = new Set<string>();
  return {
    kept,
    gone,
    read: async (id) => kept.get(id)?.slice(),
    write: async (id, bytes) => {
      if (gone.has(id)) throw new Error(`no book file for ${id}: its pages are not kept`);
      kept.set(id, bytes.slice());
    },
  };
}
