// A small factory of library books for the panel's tests.
import type { ListedBook } from "./listedBook";

type MutableBook = { -readonly [K in keyof ListedBook]: ListedBook[K] };

export function listedBook(overrides: Partial<MutableBook> = {}): ListedBook {
  return {
    id: "00000000-0000-4000-8000-000000000000",
    title: "Book",
    author: "",
    tags: [],
    pageCount: 10,
    addedAt: "2025-01-01T00:00:00.000Z",
    lastOpenedAt: "",
    favorite: false,
    progress: { page: 1 },
    ...overrides,
  };
}
