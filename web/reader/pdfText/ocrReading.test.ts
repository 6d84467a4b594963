// The reading of scanned Uyghur pages made searchable by Tesseract and by OCRmyPDF: an invisible
// layer whose right-to-left words are drawn under a mirrored matrix. Each page reads as its layer
// holds it, every query is found on exactly its pages, and every letter maps back to its glyph.
import { beforeAll, describe, expect, it } from "vitest";
import { foldNeedle, foldText } from "../search/foldText";
import { isMirrored, itemText, type PdfTextItem } from "./itemPlace";
import type { PdfPageReading } from "./pageReading";
import { fixtureJson, readFixture } from "./testFixtures";

interface OcrFile {
  pages: { reads: string }[];
  queries: { query: string; pages: number[] }[];
}
const { files } = fixtureJson<{ files: Record<string, OcrFile> }>("ocr.json");
const producers = Object.keys(files);
const pages = new Map<string, { items: unknown[]; reading: PdfPageReading }[]>();

beforeAll(async () => {
  for (const producer of producers) pages.set(producer, await readFixture(`uyghur-${producer}.pdf`));
});

describe.each(producers)("a scan made searchable by %s", (producer) => {
  it.each(files[producer].pages.map((page, i) => [i + 1, page.reads] as const))("page %i reads as its layer holds it", (page, reads) => {
    expect(pages.get(producer)![page - 1].reading.text).toBe(reads);
  });

  it.each(files[producer].queries.map((q) => [q.query, q.pages] as const))("%s is found on exactly its pages", (query, expected) => {
    const needle = foldNeedle(query);
    const found = pages.get(producer)!.flatMap(({ reading }, i) => (foldText(reading.text).text.includes(needle) ? [i + 1] : []));
    expect(found).toEqual(expected);
  });

  it("draws its words mirrored, and maps every letter to the same letter of its item as drawn", () => {
    const textItems = pages.get(producer)!.map(({ items }) => items.filter((item): item is PdfTextItem => typeof (item as PdfTextItem).str === "string"));
    expect(textItems.flat().some((item) => isMirrored(item) && /[\u0600-\u06ff]/u.test(item.str))).toBe(true);
    pages.get(producer)!.forEach(({ reading }, page) => {
      for (let i = 0; i < reading.text.length; i++) {
        if (reading.item[i] < 0) {
          expect(reading.text[i]).toBe(" ");
          continue;
        }
        const drawn = itemText(textItems[page][reading.item[i]]).slice(reading.from[i], reading.to[i]);
        expect(drawn.normalize("NFKC")).toContain(reading.text[i]);
      }
    });
  });
});
