// A converted book is converted once: the import hands what it made to the book's first opening and
// keeps it in the book's cache, which later openings read back instead of converting the file again.
import type { Book } from "../../core/records";
import type { LoadedDocument } from "../conversion/documentTypes";
import { pageTextsInSlices } from "../conversion/knownPageTexts";
import { Slicer } from "../conversion/slices";
import { decodePageCache, encodePageCache, type CachedDocument } from "./pageCache";
import type { PageCacheStore } from "./pageCacheStore";

export interface KeptPages {
  /** Hands a document just converted by the import to the next opening of its book. */
  hand(bookId: string, doc: LoadedDocument): void;
  /** The document handed for this book, once. */
  take(bookId: string): LoadedDocument | undefined;
  /** The book's cache, when there is a sound one for its file; never rejects. */
  read(book: Book): Promise<CachedDocument | undefined>;
  /** Writes the book's cache in slices, after the texts of its pages are read; never rejects. */
  keep(book: Book, doc: LoadedDocument): Promise<void>;
}

export function createKeptPages(store: PageCacheStore, log: (message: string, error: unknown) => void): KeptPages {
  const handed = new Map<string, LoadedDocument>();
  return {
    hand(bookId, doc) {
      handed.set(bookId, doc);
    },
    take(bookId) {
      const doc = handed.get(bookId);
      handed.delete(bookId);
      return doc;
    },
    async read(book) {
      try {
        const bytes = await store.read(book.id);
        return bytes ? await decodePageCache(bytes, book.hash, new Slicer()) : undefined;
      } catch (error) {
        // A cache that cannot be read is rebuilt from the book file.
        log("Kept pages unreadable", error);
        return undefined;
      }
    },
    async keep(book, doc) {
      try {
        const slicer = new Slicer();
        const texts = await pageTextsInSlices(doc.pages, slicer);
        const cached: CachedDocument = { pages: doc.pages, texts, outline: doc.outline };
        if (doc.pageDirection) cached.pageDirection = doc.pageDirection;
        if (doc.styles) cached.styles = doc.styles;
        await store.write(book.id, await encodePageCache(cached, book.hash, slicer));
      } catch (error) {
        // Without a cache the next opening converts the book again; nothing else is lost.
        log("Pages not kept", error);
      }
    },
  };
}
