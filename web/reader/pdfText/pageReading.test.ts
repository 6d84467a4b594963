// The reading of Uyghur, Turkish and English pages written to PDF by Chromium, LibreOffice and
// Pango with cairo: each page's text as written, and every query found on exactly its pages.
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import { beforeAll, describe, expect, it } from "vitest";
import { foldNeedle, foldText } from "../search/foldText";
import { readPdfPage, type PdfPageReading } from "./pageReading";

const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), "fixtures");
const book = JSON.parse(readFileSync(path.join(fixtures, "book.json"), "utf8")) as {
  pages: { reads: string }[];
  queries: { query: string; pages: number[] }[];
};
const producers = ["chromium", "libreoffice", "cairo"] as const;
const readings = new Map<string, PdfPageReading[]>();

beforeAll(async () => {
  for (const producer of producers) {
    const data = new Uint8Array(readFileSync(path.join(fixtures, `uyghur-${producer}.pdf`)));
    const doc = await getDocument({ data, verbosity: 0 }).promise;
    const pages: PdfPageReading[] = [];
    for (let n = 1; n <= doc.numPages; n++) pages.push(readPdfPage((await (await doc.getPage(n)).getTextContent()).items));
    readings.set(producer, pages);
    await doc.cleanup();
  }
});

describe.each(producers)("a PDF written by %s", (producer) => {
  it.each(book.pages.map((page, i) => [i + 1, page.reads] as const))("page %i reads as written", (page, reads) => {
    expect(readings.get(producer)![page - 1].text).toBe(reads);
  });

  it.each(book.queries.map((q) => [q.query, q.pages] as const))("%s is found on exactly its pages", (query, pages) => {
    const needle = foldNeedle(query);
    const found = readings.get(producer)!.flatMap((reading, i) => (foldText(reading.text).text.includes(needle) ? [i + 1] : []));
    expect(found).toEqual(pages);
  });

  it("maps every letter back to a glyph of its item", () => {
    for (const reading of readings.get(producer)!) {
      for (let i = 0; i < reading.text.length; i++) {
        if (reading.item[i] < 0) expect(reading.text[i]).toBe(" ");
        else expect(reading.to[i]).toBeGreaterThan(reading.from[i]);
      }
    }
  });
});
