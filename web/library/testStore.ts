// Test set-up shared by the library's component tests: English texts, a fresh browser database and
// the application store filled with the given books.
import { IDBFactory } from "fake-indexeddb";
import { resetBrowserDbForTesting } from "../core/browserDb";
import { translator } from "../core/i18n/i18n";
import { defaultPreferences, makeBook, type Book, type Preferences } from "../core/records";
import { storageClient } from "../core/storageClient";
import { useAppStore } from "../core/store";

export async function freshLibrary(books: Book[], preferences: Partial<Preferences> = {}, activeId: string | null = null) {
  await resetBrowserDbForTesting();
  globalThis.indexedDB = new IDBFactory();
  await translator.changeLanguage("en");
  for (const book of books) await storageClient.put("books", book.id, book);
  useAppStore.setState({
    ready: true,
    books,
    snapshots: [],
    activeId,
    preferences: { ...defaultPreferences, language: "en", ...preferences },
  });
}

export function book(fields: Partial<Book> = {}): Book {
  return { ...makeBook({ title: "Book", hash: "ab", size: 1_572_864, pageCount: 10 }), ...fields };
}

export function storedBook(id: string): Book | undefined {
  return useAppStore.getState().books.find((b) => b.id === id);
}

/** Waits until every queued write has reached the browser database. */
export function settled(): Promise<void> {
  return useAppStore.getState().flush();
}
