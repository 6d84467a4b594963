// The reading of Uyghur, Turkish and English pages written to PDF by Chromium, LibreOffice and
// Pango with cairo: each page's text as written, and every query found on exactly its pages.
import { beforeAll, describe, expect, it } from "vitest";
import { foldNeedle, foldText } from "../search/foldText";
import type { PdfPageReading } from "./pageReading";
import { fixtureJson, readFixture } from "./testFixtures";

const book = fixtureJson<{ pages: { reads: string }[]; queries: { query: string; pages: number[] }[] }>("book.json");
const producers = ["chromium", "libreoffice", "cairo"] as const;
const readings = new Map<string, PdfPageReading[]>();

beforeAll(async () => {
  for (const producer of producers) readings.set(producer, (await readFixture(`uyghur-${producer}.pdf`)).map((page) => page.reading));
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
