// The screens a new user meets, reached in one interface language: the library empty and with
// books, a PDF and a converted book in the reader, every dialog of the header, and what the
// reader's heading and toolbar open. Buttons are found by their icons, whatever the language.
import { choose, reload } from "./importing.mjs";
import { makePdf } from "./pdfFixtures.mjs";
import { storePreferences } from "./preferences.mjs";
import { epubArchive } from "./textBooks.mjs";

export const pdfBook = Buffer.from(
  makePdf({
    pages: [1, 2, 3].map((n) => ({ width: 612, height: 792, text: `Page ${n} reads quietly` })),
    info: { Title: "Quiet Pages", Author: "Mira Stone" },
    outline: [{ title: "Opening", page: 1 }, { title: "Close", page: 3 }],
  }),
);

/** An EPUB that declares its language, with a Uyghur title, a Uyghur paragraph and an English one. */
export async function mixedEpub() {
  const archive = epubArchive();
  archive.file(
    "OEBPS/content.opf",
    `<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">` +
      `<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>ئىككى تىل</dc:title><dc:creator>Mira Sol</dc:creator><dc:language>ug</dc:language></metadata>` +
      `<manifest><item id="c1" href="one.xhtml" media-type="application/xhtml+xml"/></manifest>` +
      `<spine><itemref idref="c1"/></spine></package>`,
  );
  archive.file(
    "OEBPS/one.xhtml",
    `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>One</title></head><body>` +
      `<h1>بىرىنچى باب</h1><p>كىتاب ئوقۇش ياخشى ئادەت.</p><p>2024: The river starts in the hills, say the old maps.</p>` +
      `<p>«ئەسكەرتىش» and then more Uyghur.</p><p>1234</p></body></html>`,
  );
  return archive.generateAsync({ type: "nodebuffer" });
}

const nextFrames = (t) => t.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

/** Opens the interface with its stores empty and the given interface language (and preferences). */
export async function startIn(t, language, preferences = {}) {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await t.open("/");
  await t.page.waitForSelector(".welcome-screen");
  await storePreferences(t.page, { language, ...preferences });
  await reload(t);
  await t.page.waitForFunction((lang) => document.documentElement.lang === lang, language);
  await t.page.waitForSelector(".library-panel .library-empty");
}

export async function importPdf(t) {
  await choose(t, [{ name: "quiet-pages.pdf", buffer: pdfBook }]);
  await t.page.waitForSelector(".pdf-page.rendered");
  await t.page.waitForSelector(".library-panel .book-card");
}

export async function importEpub(t) {
  await choose(t, [{ name: "two-tongues.epub", buffer: await mixedEpub() }]);
  await t.page.waitForSelector(".text-page");
  await t.page.waitForFunction(() => [...document.querySelectorAll(".library-panel .book-title-text")].some((e) => e.textContent === "ئىككى تىل"));
}

/** Presses a button of the header's action bar by its icon and waits for its dialog. */
async function openHeaderDialog(t, icon) {
  await t.page.click(`.header-actions button:has(svg.lucide-${icon})`);
  await t.page.waitForSelector("dialog.modal[open]");
  await nextFrames(t);
}

export async function closeDialog(t) {
  await t.page.keyboard.press("Escape");
  await t.page.waitForFunction(() => !document.querySelector("dialog.modal[open]"));
}

export const headerDialogs = [
  ["designs", "palette"],
  ["word book", "languages"],
  ["statistics", "chart-column"],
  ["settings", "settings-2"],
  ["about", "info"],
].map(([name, icon]) => ({ name: `${name} dialog`, enter: (t) => openHeaderDialog(t, icon), leave: closeDialog }));

/** Presses a reader button (heading or toolbar) by its icon; `shown` is what it opens. */
const readerButton = (name, where, icon, shown, leave) => ({
  name,
  enter: async (t) => {
    await t.page.click(`${where} button:has(svg.lucide-${icon})`);
    await t.page.waitForSelector(shown);
    await nextFrames(t);
  },
  leave,
});

const pressAgain = (where, icon, shown) => async (t) => {
  await t.page.click(`${where} button:has(svg.lucide-${icon})`);
  await t.page.waitForFunction((selector) => !document.querySelector(selector), shown);
};

const panel = (name, icon) => readerButton(`${name} panel`, ".reader-heading", icon, ".reader-notes", pressAgain(".reader-heading", icon, ".reader-notes"));
const toolbarToggle = (name, icon, shown) => readerButton(name, ".reader-toolbar", icon, shown, pressAgain(".reader-toolbar", icon, shown));

/** What the PDF reader's heading and toolbar open, each closed again after. */
export const pdfReaderScreens = [
  panel("contents", "list-tree"),
  panel("bookmarks", "bookmark"),
  panel("notes", "notebook-pen"),
  panel("snapshots", "camera"),
  toolbarToggle("search bar", "search", ".search-bar"),
  readerButton("snapshot preview", ".reader-toolbar", "image", "dialog.modal[open]", closeDialog),
  readerButton("focus timer", ".reader-heading", "timer", ".focus-timer", async (t) => {
    await t.page.click(".focus-timer button:has(svg.lucide-x)");
    await t.page.waitForFunction(() => !document.querySelector(".focus-timer"));
  }),
];

export const textReaderScreens = [
  toolbarToggle("reading settings", "sliders-horizontal", ".reading-panel"),
];
