// The store's test kit: books, a store over in-memory storage and local storage with its clock,
// and the puts it made.
import { createMemoryLocal, createMemoryStorage, type MemoryStorage } from "./memoryStorage";
import { makeBook, type Book } from "./records";
import { createAppStore } from "./store";

export const march1 = new Date(2025, 2, 1, 10, 0);
export const march2 = new Date(2025, 2, 2, 10, 0);

export function book(title: string, pageCount = 10, extra: Partial<Book> = {}): Book {
  return { ...makeBook({ title, hash: title.padEnd(64, "0"), size: 100, pageCount }), ...extra };
}

export function setup(seed: (storage: MemoryStorage) => void = () => {}, localEntries: Record<string, string> = {}) {
  const storage = createMemoryStorage();
  seed(storage);
  const local = createMemoryLocal(localEntries);
  let clock = march1;
  const languages: string[] = [];
  const handle = createAppStore({
    storage,
    local: () => local,
    now: () => clock,
    changeLanguage: (language) => void languages.push(language),
  });
  const state = () => handle.useAppStore.getState();
  return { storage, local, handle, state, languages, setClock: (date: Date) => (clock = date) };
}

export async function loaded(...books: Book[]) {
  const t = setup((storage) => books.forEach((b) => storage.seed("books", b.id, b)));
  await t.state().initialize();
  return t;
}

export const puts = (storage: MemoryStorage, collection = "books") =>
  storage.calls.filter((c) => c.op === "put" && c.collection === collection);
