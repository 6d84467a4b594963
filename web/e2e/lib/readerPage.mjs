// The reader's e2e test page and what its tests share: generated PDFs of letter and A4 pages, the
// page opened on a book, and readers of what it shows and stores.
import { reload } from "./importing.mjs";
import { toBase64 } from "./pages.mjs";
import { makePdf } from "./pdfFixtures.mjs";
import { storePreferences } from "./preferences.mjs";

export const letter = { width: 612, height: 792 };
export const a4 = { width: 595, height: 842 };

export function book(pageCount, size = letter) {
  const pages = Array.from({ length: pageCount }, (_, i) => ({ ...size, text: `Page ${i + 1} reads quietly` }));
  return toBase64(makePdf({ pages }));
}

export const longLetter = book(1000, letter);
export const longA4 = book(1000, a4);
export const nine = book(9, letter);
export const nineRightToLeft = toBase64(makePdf({ pages: Array.from({ length: 9 }, (_, i) => ({ ...letter, text: `Page ${i + 1} reads quietly` })), direction: "R2L" }));

export async function openReader(t, pdf, options, viewport = { width: 1000, height: 800 }) {
  await t.page.setViewportSize(viewport);
  await t.open("/e2e/reader.html");
  await t.page.waitForFunction(() => document.body.dataset.ready === "true");
  return t.page.evaluate(([b64, opts]) => window.readerTest.openReader(b64, opts), [pdf, options]);
}

export const rendered = (t, page) => t.page.waitForSelector(`.pdf-page.rendered[data-page="${page}"]`, { timeout: 20_000 });

// The page whose band holds the viewport's top edge: a page's band starts at the 24 px gap above
// its slot and ends with its label.
export function pageAtTop(t) {
  return t.page.evaluate(() => {
    const viewport = document.querySelector(".pdf-viewport").getBoundingClientRect();
    for (const slot of document.querySelectorAll(".page-slot")) {
      const box = slot.getBoundingClientRect();
      if (box.top - 24 <= viewport.top + 1 && box.bottom - 24 > viewport.top + 1) return Number(slot.dataset.slot);
    }
    return null;
  });
}

// Stores the interface language in the browser database and loads the interface again.
export async function setLanguage(t, language) {
  await storePreferences(t.page, { language });
  await reload(t);
}

export const saved = (t, id) => t.page.evaluate((bookId) => JSON.parse(localStorage.getItem(`progress:${bookId}`) ?? "null"), id);
export const stored = (t, id) => t.page.evaluate((bookId) => window.readerTest.progressOf(bookId), id);
export const shownPages = (t) => t.page.$$eval(".pdf-page", (pages) => pages.map((p) => Number(p.dataset.page)));

export async function settle(t) {
  await t.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 150)));
}
