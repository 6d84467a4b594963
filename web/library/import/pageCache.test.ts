// The cache file of a converted book: what is written is read back exactly, and a file of another
// converter, of another book file, cut short, damaged or foreign reads as no cache.
import { describe, expect, it } from "vitest";
import { converterVersion } from "../conversion/converterVersion";
import { decodePageCache, encodePageCache, type CachedDocument } from "./pageCache";

const hash = "ab".repeat(32);

const book: CachedDocument = {
  pages: ['<div class="varek-book" dir="rtl"><h1 data-anchor="bash">بىرىنچى باب</h1><p>Söz &amp; “text”</p></div>', "", "<p>3 😀</p>"],
  texts: ["بىرىنچى باب Söz & “text”", "", "3 😀"],
  outline: [
    { title: "بىرىنچى باب", page: 1, level: 0, anchor: "bash" },
    { title: "Three", page: 3, level: 3 },
  ],
  pageDirection: "rtl",
  styles: { css: ".varek-book p { color: red }", fonts: [{ family: "Book Font 0", bytes: new Uint8Array([0, 1, 2, 254, 255]), descriptors: { weight: "700" } }] },
};

async function encoded(doc: CachedDocument = book, edit?: (header: Record<string, unknown>) => void): Promise<Uint8Array> {
  const file = await encodePageCache(doc, hash);
  if (!edit) return file;
  // The header as another writer would have made it, the body unchanged.
  const length = new DataView(file.buffer).getUint32(8, true);
  const header = JSON.parse(new TextDecoder().decode(file.subarray(12, 12 + length))) as Record<string, unknown>;
  edit(header);
  const head = new TextEncoder().encode(JSON.stringify(header));
  const out = new Uint8Array(12 + head.length + file.length - 12 - length);
  out.set(file.subarray(0, 8));
  new DataView(out.buffer).setUint32(8, head.length, true);
  out.set(head, 12);
  out.set(file.subarray(12 + length), 12 + head.length);
  return out;
}

describe("the page cache file", () => {
  it("reads back exactly what was written: pages, texts, outline, page order and the book's fonts", async () => {
    expect(await decodePageCache(await encoded(), hash)).toEqual(book);
    const plain: CachedDocument = { pages: ["<p>x</p>"], texts: ["x"], outline: [] };
    expect(await decodePageCache(await encoded(plain), hash)).toEqual(plain);
  });

  it.each<[string, () => Promise<Uint8Array>, string?]>([
    ["made by another converter", () => encoded(book, (h) => (h.version = converterVersion - 1))],
    ["made for another file of the book", () => encoded(), "cd".repeat(32)],
    ["cut short", async () => (await encoded()).subarray(0, -1)],
    ["longer than it says", async () => new Uint8Array([...(await encoded()), 0])],
    ["with a damaged page", async () => {
      const file = await encoded();
      file[file.length - 20] ^= 0x01;
      return file;
    }],
    ["with a header that is not JSON", async () => {
      const file = await encoded();
      file[12] = 0x7d;
      return file;
    }],
    ["with a header length past the end", async () => {
      const file = await encoded();
      new DataView(file.buffer).setUint32(8, file.length, true);
      return file;
    }],
    ["whose outline leads past the last page", () => encoded(book, (h) => ((h.outline as { page: number }[])[1].page = 4))],
    ["whose outline has an empty title", () => encoded(book, (h) => ((h.outline as { title: string }[])[0].title = ""))],
    ["with fewer texts than pages", () => encoded(book, (h) => (h.texts = (h.texts as number[]).slice(1)))],
    ["with no page", () => encoded({ pages: [], texts: [], outline: [] })],
    ["a book file, not a cache", async () => new TextEncoder().encode("%PDF-1.7 a book")],
    ["empty", async () => new Uint8Array(0)],
  ])("reads a file %s as no cache", async (_name, file, askedHash = hash) => {
    expect(await decodePageCache(await file(), askedHash)).toBeUndefined();
  });
});
