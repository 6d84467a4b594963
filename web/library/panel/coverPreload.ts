// The covers of the cards the list opens with, read and decoded before the list first shows. The
// list's render over 10,000 records takes tens of milliseconds; covers first asked for by its cards
// came only after the list had been painted without them, and it was painted a second time.
import type { Book } from "../../core/records";

// Held until loaded, so that no request is dropped with its image.
const loading = new Set<HTMLImageElement>();
const ignore = () => {};

/** Resolves once every cover is decoded or has failed; at once where pictures cannot be decoded ahead. */
export function preloadCovers(books: readonly Pick<Book, "cover">[]): Promise<void> {
  if (typeof Image === "undefined") return Promise.resolve();
  const loaded: Promise<void>[] = [];
  for (const { cover } of books) {
    if (!cover) continue;
    const image = new Image();
    loaded.push(
      new Promise((resolve) => {
        const done = () => {
          loading.delete(image);
          resolve();
        };
        image.addEventListener("load", done, { once: true });
        image.addEventListener("error", done, { once: true });
      }),
    );
    loading.add(image);
    image.src = cover;
  }
  return Promise.all(loaded).then(ignore);
}
