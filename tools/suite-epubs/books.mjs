// Small books rebuilt from tests of the W3C EPUB 3 suite (w3c/epub-tests, under the W3C software and
// document licence): each holds what its test turns on, and the facts a reader shows for it when it
// passes. Used by the browser and desktop tests alike; `node tools/make-suite-epubs.mjs DIR` writes them.
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.dirname(path.dirname(path.dirname(fileURLToPath(import.meta.url))));
const JSZip = createRequire(path.join(repo, "web", "package.json"))("jszip");

const redPng = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR42mP4z8AAAAMBAQD3A0FDAAAAAElFTkSuQmCC", "base64");
// The signature of a JPEG XL code stream and a few bytes: the page cannot draw it either way.
const jxl = Buffer.from([0xff, 0x0a, 0xfa, 0x7f, 0x01, 0x90, 0x08, 0x06]);
const arabicTitle = "CSS: مغامرة جديدة!";
const hebrewTitle = "CSS: הרפתקה חדשה!";

const xhtml = (body, htmlAttributes = `xml:lang="en"`) =>
  `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" ${htmlAttributes}>` +
  `<head><title>t</title></head><body>${body}</body></html>`;

const nav = (entries) =>
  xhtml(`<nav epub:type="toc"><ol>${entries.map(([href, title, attributes = ""]) => `<li${attributes}><a href="${href}">${title}</a></li>`).join("")}</ol></nav>`);

/**
 * One book: its package's attributes and metadata, its items (the first ones in the spine) and the
 * facts of a pass: `title` and `author` the directions the library draws them in, `probes` computed
 * styles of the page's elements marked data-probe, `refused` the refusals in the places of pictures,
 * `pictures` the pictures drawn, `paragraph` the direction of the first paragraph, `contents` the
 * entries of the contents panel, `shownEntries` the contents entries drawn in the page.
 */
function book(name, { packageAttributes = `xml:lang="en"`, title = name, titleAttributes = "", creator = "Test Author", creatorAttributes = "", language = "en", chapter, extraItems = [], navInSpine = false, navEntries, files = {}, expect }) {
  return {
    name,
    title,
    packageAttributes,
    metadata:
      `<dc:identifier id="pub-id">${name}</dc:identifier><dc:language>${language}</dc:language>` +
      `<dc:title${titleAttributes}>${title}</dc:title><dc:creator${creatorAttributes}>${creator}</dc:creator>`,
    items: [
      ...(navInSpine ? [] : [{ id: "content_001", href: "content_001.xhtml", type: "application/xhtml+xml", content: xhtml(chapter) }]),
      { id: "nav", href: "nav.xhtml", type: "application/xhtml+xml", properties: "nav", spine: navInSpine, content: navEntries ? nav(navEntries) : nav([["content_001.xhtml", "Start"]]) },
      ...extraItems,
    ],
    files,
    expect,
  };
}

const probe = (property, style, text = "Extraordinarily hyphenated words wrap.", tag = "p") => `<${tag} data-probe="${property}" lang="en" style="${style}">${text}</${tag}>`;

export const suiteBooks = [
  // Declarations of the EPUB prefix in style attributes.
  book("css-epub-hyphens", { chapter: probe("hyphens", "-epub-hyphens: auto; width: 6em"), expect: { probes: { hyphens: "auto" } } }),
  book("css-epub-text-align-last", { chapter: probe("textAlignLast", "text-align: justify; -epub-text-align-last: right"), expect: { probes: { textAlignLast: "right" } } }),
  book("css-epub-text-transform-fullwidth", { chapter: probe("fullWidth", "-epub-text-transform: fullwidth", "abc"), expect: { probes: { fullWidth: "full-width" } } }),
  book("css-epub-word-break", { chapter: probe("wordBreak", "-epub-word-break: break-all", "Breakallwordsanywhere"), expect: { probes: { wordBreak: "break-all" } } }),
  book("css-epub-writing-mode", { chapter: probe("writingMode", "-epub-writing-mode: vertical-rl", "<p>縦書き</p>", "div"), expect: { probes: { writingMode: "vertical-rl" } } }),
  // The navigation document in the spine hides an entry; the contents panel keeps it.
  book("nav-spine_in-spine-hidden-toc-css", {
    navInSpine: true,
    navEntries: [["content_001.xhtml", "The first link"], ["content_002.xhtml", "The second link", ` style="display:none"`]],
    extraItems: [
      { id: "content_001", href: "content_001.xhtml", type: "application/xhtml+xml", content: xhtml("<p>The first page.</p>") },
      { id: "content_002", href: "content_002.xhtml", type: "application/xhtml+xml", content: xhtml("<p>The second page.</p>") },
    ],
    expect: { shownEntries: 1, contents: ["The first link", "The second link"] },
  }),
  // Pictures: one the page cannot draw, one the manifest does not list.
  book("pub-cmt-jxl", {
    chapter: `<p>An image below.</p><img src="img/001.jxl"/>`,
    extraItems: [{ id: "img001", href: "img/001.jxl", type: "image/jxl", spine: false, content: jxl }],
    expect: { pictures: 0, refused: ["format"] },
  }),
  book("pkg-manifest-unlisted-resource", {
    chapter: `<img src="red.png" alt="red square"/><p>No red image may be visible.</p>`,
    files: { "OEBPS/red.png": redPng },
    expect: { pictures: 0, refused: ["unlisted"] },
  }),
  // Directions of the title and the creator.
  book("pkg-dir-auto_root-rtl", { packageAttributes: `xml:lang="en" dir="rtl"`, title: arabicTitle, titleAttributes: ` xml:lang="ar" dir="auto"`, chapter: "<p>Title test.</p>", expect: { title: "ltr" } }),
  book("pkg-dir-auto_root-unset", { title: hebrewTitle, titleAttributes: ` xml:lang="he" dir="auto"`, chapter: "<p>Title test.</p>", expect: { title: "ltr" } }),
  book("pkg-dir_rtl-root-ltr", { packageAttributes: `xml:lang="en" dir="ltr"`, title: hebrewTitle, titleAttributes: ` xml:lang="he" dir="rtl"`, chapter: "<p>Title test.</p>", expect: { title: "rtl" } }),
  book("pkg-dir_rtl-root-unset", { title: hebrewTitle, titleAttributes: ` xml:lang="he" dir="rtl"`, chapter: "<p>Title test.</p>", expect: { title: "rtl" } }),
  book("pkg-dir_unset-root-rtl", { packageAttributes: `xml:lang="ar" dir="rtl"`, language: "ar", title: arabicTitle, titleAttributes: ` xml:lang="ar"`, chapter: "<p>Title test.</p>", expect: { title: "rtl" } }),
  book("pkg-dir_unset-root-unset", { title: arabicTitle, titleAttributes: ` xml:lang="ar"`, chapter: "<p>Title test.</p>", expect: { title: "ltr" } }),
  book("pkg-dir_creator-rtl", { title: "dir rtl on the creator", creator: "Dave Cramer", creatorAttributes: ` dir="rtl"`, chapter: "<p>Creator test.</p>", expect: { title: "ltr", author: "rtl" } }),
  // The package's direction is not the content's.
  book("pkg-dir_but_not_content", {
    packageAttributes: `xml:lang="he" dir="rtl"`,
    language: "he",
    title: hebrewTitle,
    chapter: "<p>This paragraph names no language or direction.</p>",
    expect: { title: "rtl", paragraph: "ltr" },
  }),
];

/** The book as EPUB bytes. */
export function suiteEpub({ packageAttributes, metadata, items, files }) {
  const zip = new JSZip();
  zip.file("mimetype", "application/epub+zip", { compression: "STORE" });
  zip.file(
    "META-INF/container.xml",
    `<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">` +
      `<rootfiles><rootfile full-path="OEBPS/package.opf" media-type="application/oebps-package+xml"/></rootfiles></container>`,
  );
  const manifest = items
    .map((i) => `<item id="${i.id}" href="${i.href}" media-type="${i.type}"${i.properties ? ` properties="${i.properties}"` : ""}/>`)
    .join("");
  const spine = items.filter((i) => i.spine !== false).map((i) => `<itemref idref="${i.id}"/>`).join("");
  zip.file(
    "OEBPS/package.opf",
    `<?xml version="1.0" encoding="UTF-8"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="pub-id" ${packageAttributes}>` +
      `<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">${metadata}</metadata><manifest>${manifest}</manifest><spine>${spine}</spine></package>`,
  );
  for (const item of items) zip.file(`OEBPS/${item.href}`, item.content);
  for (const [file, content] of Object.entries(files)) zip.file(file, content);
  return zip.generateAsync({ type: "nodebuffer" });
}

/**
 * What the reader shows of the open book, read in the page (a function's source, for the browser
 * and the desktop tests): the facts named in a book's `expect`, but those of the library and the
 * contents panel.
 */
export const readerFactsScript = `() => {
  const page = document.querySelector('.text-page[data-page="1"]');
  const computed = (element, property) => {
    const style = getComputedStyle(element);
    // Full-width letters: the transform where the engine has it, else the font's full-width forms.
    if (property === "fullWidth") return [style.textTransform, style.fontVariantEastAsian].find((v) => v === "full-width") ?? "";
    return style[property] || style["webkit" + property[0].toUpperCase() + property.slice(1)] || "";
  };
  const probes = {};
  for (const element of page.querySelectorAll("[data-probe]")) probes[element.dataset.probe] = computed(element, element.dataset.probe);
  const paragraph = page.querySelector("p");
  return {
    probes,
    pictures: page.querySelectorAll("img").length,
    refused: [...page.querySelectorAll(".picture-unavailable")].map((place) => place.getAttribute("data-picture-refused")),
    refusalWords: [...page.querySelectorAll(".picture-unavailable")].map((place) => getComputedStyle(place, "::before").content),
    paragraph: paragraph ? getComputedStyle(paragraph).direction : "",
    shownEntries: [...page.querySelectorAll("nav li")].filter((li) => li.getClientRects().length > 0).length,
  };
}`;
