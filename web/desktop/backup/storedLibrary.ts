// What the host would refuse because of the books already stored: an annotation id that another
// stored book still holds when the book of the file is written, and a book id that names the file
// of a stored book written in another letter case.

interface StoredBook {
  id?: unknown;
  annotations?: unknown;
}

interface BackupBook {
  id: string;
  annotations: { id: string }[];
}

function annotationIds(book: StoredBook): string[] {
  if (!Array.isArray(book.annotations)) return [];
  return book.annotations
    .map((annotation: unknown) => (typeof annotation === "object" && annotation !== null ? (annotation as { id?: unknown }).id : undefined))
    .filter((id): id is string => typeof id === "string");
}

/**
 * True when the books of a checked backup can be written, in their order, over the stored ones.
 * Each written book replaces the stored book with its id, so an annotation id is free once every
 * stored book holding it has been replaced by an earlier book of the file.
 */
export function storedLibraryAccepts(books: readonly BackupBook[], stored: readonly StoredBook[]): boolean {
  const holders = new Map<string, string[]>();
  const storedIds = new Map<string, string>();
  for (const book of stored) {
    if (typeof book.id !== "string") continue;
    storedIds.set(book.id.toLowerCase(), book.id);
    for (const id of annotationIds(book)) holders.set(id, [...(holders.get(id) ?? []), book.id]);
  }
  const written = new Set<string>();
  for (const book of books) {
    const sameFile = storedIds.get(book.id.toLowerCase());
    if (sameFile !== undefined && sameFile !== book.id) return false;
    for (const annotation of book.annotations) {
      const others = holders.get(annotation.id) ?? [];
      if (others.some((holder) => holder !== book.id && !written.has(holder))) return false;
    }
    written.add(book.id);
  }
  return true;
}
