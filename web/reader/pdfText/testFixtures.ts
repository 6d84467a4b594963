// The checked-in PDFs of the page-reading tests, each page read as the reader reads it.
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import { readPdfPage, type PdfPageReading } from "./pageReading";

export const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), "fixtures");

export function fixtureJson<T>(name: string): T {
  return JSON.parse(readFileSync(path.join(fixtures, name), "utf8")) as T;
}

/** Each page's text items and reading, in page order. */
export async function readFixture(name: string): Promise<{ items: unknown[]; reading: PdfPageReading }[]> {
  const doc = await getDocument({ data: new Uint8Array(readFileSync(path.join(fixtures, name))), verbosity: 0 }).promise;
  const pages = [];
  for (let n = 1; n <= doc.numPages; n++) {
    const { items } = await (await doc.getPage(n)).getTextContent();
    pages.push({ items, reading: readPdfPage(items) });
  }
  await doc.cleanup();
  return pages;
}
