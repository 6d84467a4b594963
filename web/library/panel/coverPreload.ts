// The covers of the cards the list opens with, asked for the moment the records are in. Covers first
// asked for by the cards came after the list had been painted without them, and it was painted a
// second time; the list now waits for them, hidden, while it renders. The addresses of the covers
// the list last opened with are kept, and asked for at the next start before the records come.
import { pageLocalStore, type LocalStore } from "../../core/progress";
import type { Book } from "../../core/records";
import { isCoverAddress } from "../../core/storageClient";

// Held until loaded, so that no request is dropped with its image.
const loading = new Set<HTMLImageElement>();
const ignore = () => {};

// Long enough for the opening covers to come, short enough that a slow picture never keeps the
// list from showing.
export const openingCoversMs = 150;

// Covers already in: a list whose opening covers all are need not wait, and its cards draw them at once.
const arrived = new Set<string>();

/** Resolves once every cover not in yet has loaded or failed; none when there is nothing to wait for. */
export function preloadCovers(books: readonly Pick<Book, "cover">[]): Promise<void> | undefined {
  if (typeof Image === "undefined") return undefined;
  const loaded: Promise<void>[] = [];
  for (const { cover } of books) {
    if (!cover || arrived.has(cover)) continue;
    const image = new Image();
    loaded.push(
      new Promise((resolve) => {
        const done = (event: Event) => {
          if (event.type === "load") arrived.add(cover);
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

const openingCoversKey = "openingCovers";
// More than a tall window's opening cards; a longer kept list is not trusted.
const mostOpeningCovers = 64;

function localStore(): LocalStore | undefined {
  try {
    return pageLocalStore();
  } catch {
    return undefined;
  }
}

/** Keeps the served covers' addresses (never pictures) of the cards the list now opens with. */
export function rememberOpeningCovers(books: readonly Pick<Book, "cover">[], local = localStore()): void {
  const addresses = books.map(({ cover }) => cover).filter(isCoverAddress).slice(0, mostOpeningCovers);
  const text = JSON.stringify(addresses);
  try {
    if (local && local.getItem(openingCoversKey) !== text) local.setItem(openingCoversKey, text);
  } catch {
    // A full or missing local store only loses the head start.
  }
}

/** Asks for the covers the list opened with last time; only served covers' addresses are taken. */
export function preloadRememberedCovers(local = localStore()): void {
  let kept: unknown;
  try {
    kept = JSON.parse(local?.getItem(openingCoversKey) ?? "[]");
  } catch {
    return;
  }
  if (!Array.isArray(kept) || kept.length > mostOpeningCovers) return;
  void preloadCovers(kept.filter(isCoverAddress).map((cover: string) => ({ cover })));
}
