// The covers of the cards the list opens with, asked for the moment the records are in. Covers first
// asked for by the cards came after the list had been painted without them, and it was painted a
// second time; the list now waits for them, hidden, while it renders.
import type { Book } from "../../core/records";

// Held until loaded, so that no request is dropped with its image.
const loading = new Set<HTMLImageElement>();
const ignore = () => {};

// Long enough for the opening covers to come, short enough that a slow picture never keeps the
// list from showing.
export const openingCoversMs = 150;

/** Resolves once every cover has loaded or failed; none when there is nothing to wait for. */
export function preloadCovers(books: readonly Pick<Book, "cover">[]): Promise<void> | undefined {
  if (typeof Image === "undefined") return undefined;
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
  return loaded.length ? Promise.all(loaded).then(ignore) : undefined;
}
