// A small factory of library books for the panel's tests.
import { defaultProgress, type ReadingProgress } from "../../core/records";
import type { ListedBook } from "./listedBook";

type MutableBook = { -readonly [K in keyof ListedBook]: ListedBook[K] };
type Overrides = Partial<Omit<MutableBook, "progress" | "status">> & {
  progress?: Partial<ReadingProgress>;
  // Plain text, so tests can hand in a status no version writes.
  status?: string;
};

export function listedBook(overrides: Overrides = {}): ListedBook {
  const { progress, status, ...rest } = overrides;
  return {
    id: "00000000-0000-4000-8000-000000000000",
    title: "Book",
    author: "",
    tags: [],
    pageCount: 10,
    addedAt: "2025-01-01T00:00:00.000Z",
    lastOpenedAt: "",
    favorite: false,
    ...rest,
    progress: { ...defaultProgress, ...progress },
    ...(status === undefined ? {} : { status: status as ListedBook["status"] }),
  };
}
