// The user's shelves: naming and adding one, deleting one (which empties it in every book but
// keeps the books), and a book's membership as ticked in its details dialog.
import type { ListedBook } from "./listedBook";

export const shelfNameLimit = 40;

// Trimmed and cut to the limit; the cut never splits a surrogate pair and leaves no blank at the end.
export function shelfName(text: string): string {
  let name = text.trim();
  if (name.length > shelfNameLimit) {
    name = name.slice(0, shelfNameLimit);
    if (/[\uD800-\uDBFF]$/.test(name)) name = name.slice(0, -1);
    name = name.trimEnd();
  }
  return name;
}

// The new shelf list, or null when the typed name is empty or already a shelf (nothing to store).
export function addShelf(shelves: readonly string[] | undefined, text: string): string[] | null {
  const name = shelfName(text);
  const current = shelves ?? [];
  if (name === "" || current.includes(name)) return null;
  return [...current, name];
}

export interface ShelfDeletion {
  shelves: string[];
  // One update per book that was on the shelf, with its shelves without it.
  bookUpdates: { id: string; shelves: string[] }[];
  filter: "all";
}

export function deleteShelf(
  shelves: readonly string[] | undefined,
  books: readonly Pick<ListedBook, "id" | "shelves">[],
  name: string,
): ShelfDeletion {
  const bookUpdates: ShelfDeletion["bookUpdates"] = [];
  for (const book of books) {
    if (book.shelves?.includes(name)) {
      bookUpdates.push({ id: book.id, shelves: book.shelves.filter((shelf) => shelf !== name) });
    }
  }
  return { shelves: (shelves ?? []).filter((shelf) => shelf !== name), bookUpdates, filter: "all" };
}

// Ticking appends the shelf to the book's list, unticking removes it.
export function setBookShelf(
  bookShelves: readonly string[] | undefined,
  name: string,
  member: boolean,
): string[] {
  const current = (bookShelves ?? []).filter((shelf) => shelf !== name);
  return member ? [...current, name] : current;
}
