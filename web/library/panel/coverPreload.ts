// The covers of the cards the list opens with, asked for the moment the records are in. The list's
// render over 10,000 records takes tens of milliseconds; covers first asked for by its cards came
// only after the list had been painted without them, and it was painted a second time with them.
import type { Book } from "../../core/records";

// Held until loaded, so that no request is dropped with its image.
const loading = new Set<HTMLImageElement>();

export function preloadCovers(books: readonly Pick<Book, "cover">[]): void {
  if (typeof Image === "undefined") return;
  for (const { cover } of books) {
    if (!cover) continue;
    const image = new Image();
    const done = () => loading.delete(image);
    image.addEventListener("load", done, { once: true });
    image.addEventListener("error", done, { once: true });
    loading.add(image);
    image.src = cover;
  }
}
