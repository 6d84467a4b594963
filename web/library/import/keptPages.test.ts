// @vitest-environment jsdom
// A converted book is converted once: the import hands its pages to the first opening and keeps
// them, later openings read them back without the file, and pages that cannot be trusted (another
// converter, another file, damage) are made again from the file and kept anew.
import { describe, expect, it } from "vitest";
import { makeBook, type Book } from "../../core/records";
import type { LoadedBookDocument } from "../../core/shell/slots";
import { knownPageTexts } from "../conversion/knownPageTexts";
import { loadDocument } from "../conversion/loadDocument";
import type { ImportDeps } from "./importDeps";
import { createImporter } from "./importFiles";
import { createKeptPages } from "./keptPages";
import { createBookOpener } from "./openActiveBook";
import { memoryPageCache } from "./pageCacheTestKit";

const markdown = "# Kitab\n\nBirinchi bet.\n\n## Ikkinchi\n\n" + "Söz. ".repeat(600);

function library() {
  const cache = memoryPageCache();
  const books: Book[] = [];
  const files = new Map<string, Uint8Array>();
  const seen = { conversions: 0, reads: 0, busy: [] as string[] };
  const deps = {
    store: () => ({ books, addBook: async (book: Book) => void books.push(book), setActive: () => {}, updateBook: () => {} }),
    storage: {
      saveFile: async (id: string, bytes: Uint8Array) => void files.set(id, bytes),
      readFile: async (id: string) => {
        seen.reads += 1;
        return files.get(id)!;
      },
      deleteFile: async (id: string) => void files.delete(id),
    },
    loadDocument: (...args: Parameters<typeof loadDocument>) => {
      seen.conversions += 1;
      return loadDocument(...args);
    },
    keptPages: createKeptPages(cache, () => {}),
    sha256Hex: async (bytes: Uint8Array) => `hash-${bytes.length}`,
    drawPlaceholderCover: () => "cover",
    setBusyKey: (key: string) => void seen.busy.push(key),
    busyKey: () => "",
    showToast: () => {},
    log: () => {},
    passwords: new Map(),
  } as unknown as ImportDeps;
  const open = async (book: Book) => {
    const loaded: LoadedBookDocument[] = [];
    createBookOpener(deps)({ book, loaded: (d) => void loaded.push(d), superseded: () => false });
    await until(() => loaded.length > 0);
    return loaded[0];
  };
  const kept = async (id: string) => until(() => cache.kept.has(id));
  return { deps, cache, books, files, seen, open, kept };
}

async function until(condition: () => boolean): Promise<void> {
  while (!condition()) await new Promise((resolve) => setTimeout(resolve, 1));
}

describe("a converted book's kept pages", () => {
  it("converts at import only: the first opening takes the import's pages, the next reads them back without the file", async () => {
    const lib = library();
    await createImporter(lib.deps).importFiles([new File([markdown], "kitab.md")]);
    expect(lib.seen.conversions).toBe(1);
    const [book] = lib.books;
    const first = await lib.open(book);
    await lib.kept(book.id);
    const again = await lib.open(book);
    expect([lib.seen.conversions, lib.seen.reads]).toEqual([1, 0]);
    expect(again.textPages).toEqual(first.textPages);
    expect(again.outline).toEqual(first.outline);
    expect(again.outline).toEqual([
      { title: "Kitab", page: 1, level: 0 },
      { title: "Ikkinchi", page: 1, level: 1 },
    ]);
    // Search reads the kept texts, not every page again.
    expect(knownPageTexts(again.textPages!)?.[0]).toContain("Birinchi bet.");
  });

  it.each<[string, (bytes: Uint8Array) => Uint8Array, (book: Book) => Book]>([
    ["none was kept", () => new Uint8Array(0), (book) => book],
    ["the kept pages are damaged", (bytes) => bytes.map((b, i) => (i === bytes.length - 3 ? b ^ 1 : b)), (book) => book],
    ["the kept pages are another file's (a restore)", (bytes) => bytes, (book) => ({ ...book, hash: "another" })],
  ])("converts the file again once when %s, and keeps the new pages", async (_name, damage, change) => {
    const lib = library();
    await createImporter(lib.deps).importFiles([new File([markdown], "kitab.md")]);
    await lib.kept(lib.books[0].id);
    const book = change(lib.books[0]);
    const damaged = damage(lib.cache.kept.get(book.id)!);
    if (damaged.length === 0) lib.cache.kept.delete(book.id);
    else lib.cache.kept.set(book.id, damaged);
    lib.deps.keptPages.take(book.id);
    const opened = await lib.open(book);
    expect([lib.seen.conversions, lib.seen.reads]).toEqual([2, 1]);
    expect(opened.textPages?.length).toBe(2);
    expect(lib.seen.busy).toContain("loadingPercent");
    await until(() => lib.cache.kept.get(book.id) !== damaged);
    await lib.open(book);
    expect(lib.seen.conversions).toBe(2);
  });

  it("keeps no pages for a book whose file went before they were written", async () => {
    const lib = library();
    const book = makeBook({ title: "Kitab", hash: "h", size: 1, pageCount: 1, format: "md" });
    lib.cache.gone.add(book.id);
    await lib.deps.keptPages.keep(book, { pages: ["<p>x</p>"], outline: [], title: "", author: "" });
    expect(lib.cache.kept.has(book.id)).toBe(false);
  });
});
