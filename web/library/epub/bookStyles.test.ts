// @vitest-environment jsdom
// What an EPUB's structure and styling make of its pages: sheets per chapter with their imports,
// pictures and fonts (obfuscated ones undone), wrappers that carry the chapter's body, refusals of
// documents that are not well-formed, scripted chapters, undrawable pictures, default page order.

import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { buildEpub, containerXml, packageXml, xhtmlDoc, zipOf } from "../testing/zipFixtures";
import { loadEpubDocument } from "./epubDocument";
import { readEpub } from "./readEpub";

const png = new Uint8Array([137, 80, 78, 71]);
const font = Uint8Array.from({ length: 1500 }, (_, i) => (i * 7) % 256);
const identifier = "urn:uuid:12345678-9abc-4def-8123-456789abcdef";
const link = `<link rel="stylesheet" href="css/a.css"/>`;

function obfuscated(algorithm: "idpf" | "adobe"): Uint8Array {
  const key =
    algorithm === "idpf"
      ? new Uint8Array(createHash("sha1").update(identifier).digest())
      : Uint8Array.from(identifier.replace("urn:uuid:", "").replace(/-/g, "").match(/../g)!, (h) => parseInt(h, 16));
  const out = font.slice();
  for (let i = 0; i < (algorithm === "idpf" ? 1040 : 1024); i++) out[i] ^= key[i % key.length];
  return out;
}

const encryption = (entries: [string, string][]) =>
  `<?xml version="1.0"?><encryption xmlns="urn:oasis:names:tc:opendocument:xmlns:container" xmlns:enc="http://www.w3.org/2001/04/xmlenc#">` +
  entries.map(([uri, algorithm]) => `<enc:EncryptedData><enc:EncryptionMethod Algorithm="${algorithm}"/><enc:CipherData><enc:CipherReference URI="${uri}"/></enc:CipherData></enc:EncryptedData>`).join("") +
  `</encryption>`;

describe("a book's style sheets", () => {
  it("gives chapters that share their sheets one scoped sheet, and wraps their pages in their body", async () => {
    const epub = await buildEpub({
      chapters: [
        { id: "a", href: "a.xhtml", body: "", content: xhtmlDoc(`<p>one</p>`, link).replace("<body>", `<body class="calibre" xml:lang="ug" dir="rtl">`) },
        { id: "b", href: "b.xhtml", body: "", content: xhtmlDoc(`<p>two</p>`, link) },
        { id: "c", href: "c.xhtml", body: "", content: xhtmlDoc(`<p>three</p>`, `${link}<style>p { color: red }</style>`) },
        { id: "d", href: "d.xhtml", body: "<p>four</p>" },
      ],
      extraManifest: `<item id="css" href="css/a.css" media-type="text/css"/><item id="pic" href="img/p.png" media-type="image/png"/>`,
      files: {
        "OEBPS/css/a.css": `@import "b.css"; h1 { background: url(../img/p.png) } i { background: url(https://x.example/t.png) }`,
        "OEBPS/css/b.css": `em { color: blue }`,
        "OEBPS/img/p.png": png,
      },
    });
    const doc = await loadEpubDocument(epub);
    expect(doc.pages).toEqual([
      `<div class="varek-book-body calibre" data-book-sheet="0" dir="rtl" lang="ug"><p>one</p></div>`,
      `<div class="varek-book-body" data-book-sheet="0"><p>two</p></div>`,
      `<div class="varek-book-body" data-book-sheet="1"><p>three</p></div>`,
      `<p>four</p>`,
    ]);
    const sheet0 = `.varek-book-body[data-book-sheet="0"]`;
    expect(doc.styles?.css).toContain(`${sheet0} em { color: blue }`);
    expect(doc.styles?.css).toContain(`${sheet0} h1 { background: url("data:image/png;base64,iVBORw==") }`);
    expect(doc.styles?.css).not.toContain("x.example");
    expect(doc.styles?.css).toContain(`.varek-book-body[data-book-sheet="1"] p { color: red }`);
  });

  it.each([
    ["a plain font", "", font],
    ["an IDPF-obfuscated font", "http://www.idpf.org/2008/embedding", obfuscated("idpf")],
    ["an Adobe-obfuscated font", "http://ns.adobe.com/pdf/enc#RC", obfuscated("adobe")],
  ])("loads %s as its maker wrote it", async (_name, algorithm, stored) => {
    const epub = await buildEpub({
      packageAttributes: `unique-identifier="uid"`,
      metadata: `<dc:identifier id="other">urn:isbn:0</dc:identifier><dc:identifier id="uid">${identifier}</dc:identifier>`,
      chapters: [{ id: "a", href: "a.xhtml", body: "", content: xhtmlDoc(`<p class="f">x</p>`, link) }],
      extraManifest: `<item id="css" href="css/a.css" media-type="text/css"/><item id="font" href="fonts/f.otf" media-type="application/vnd.ms-opentype"/>`,
      files: {
        "OEBPS/css/a.css": `@font-face { font-family: "Own"; font-style: italic; src: url(../fonts/f.otf) } .f { font-family: Own, serif }`,
        "OEBPS/fonts/f.otf": stored,
        ...(algorithm ? { "META-INF/encryption.xml": encryption([["OEBPS/fonts/f.otf", algorithm]]) } : {}),
      },
    });
    const { styles } = await loadEpubDocument(epub);
    expect(styles?.fonts).toEqual([{ family: "varek-book-font-0", bytes: font, descriptors: { style: "italic" } }]);
    expect(styles?.css).toContain(`.f { font-family: "varek-book-font-0", serif }`);
  });
});

describe("a book's style attributes", () => {
  it("become rules of the book's sheet, one per distinct style, with the body's on the wrapper of its pages", async () => {
    const chapter = xhtmlDoc(
      `<p style="-epub-hyphens: auto; background: url(img/p.png)">one</p><p style="-epub-hyphens: auto; background: url(img/p.png)">two</p>` +
        `<li style="display: none">hidden</li><p style="background: url(https://x.example/t.png)">three</p>`,
    ).replace("<body>", `<body style="font-family: serif; color: green">`).replace("<html ", `<html style="margin: 0" `);
    const epub = await buildEpub({
      chapters: [
        { id: "a", href: "a.xhtml", body: "", content: chapter },
        { id: "b", href: "b.xhtml", body: `<p style="display: none">four</p>` },
        { id: "c", href: "c.xhtml", body: "<p>five</p>" },
      ],
      extraManifest: `<item id="pic" href="img/p.png" media-type="image/png"/>`,
      files: { "OEBPS/img/p.png": png },
    });
    const doc = await loadEpubDocument(epub);
    expect(doc.pages).toEqual([
      `<div class="varek-book-body" data-book-style="0"><p data-book-style="1">one</p><p data-book-style="1">two</p><li data-book-style="2">hidden</li><p data-book-style="3">three</p></div>`,
      `<div class="varek-book-body"><p data-book-style="2">four</p></div>`,
      `<p>five</p>`,
    ]);
    const rules = doc.styles!.css.split("\n").map((rule) => rule.replace(/:not\(#varek-inline\)/g, ""));
    expect(rules).toEqual([
      `.varek-book-body[data-book-style="0"] { margin: 0; color: green }`,
      `.varek-book-body [data-book-style="1"] { -webkit-hyphens: auto; hyphens: auto; background: url("data:image/png;base64,iVBORw==") }`,
      `.varek-book-body [data-book-style="2"] { display: none }`,
    ]);
  });
});

describe("documents that are not well-formed", () => {
  const opf = packageXml({ manifest: `<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>`, spine: `<itemref idref="a"/>` });
  it.each([
    ["a package with an unclosed element", opf.replace("</metadata>", "<dc:title>t</metadata>"), xhtmlDoc("<p>x</p>"), "OEBPS/content.opf"],
    ["a chapter with an unclosed element", opf, xhtmlDoc("<p>x"), "OEBPS/a.xhtml"],
    ["a chapter with an illegal name", opf, xhtmlDoc("<p><1b>x</1b></p>"), "OEBPS/a.xhtml"],
  ])("refuses %s, naming the file", async (_name, packageText, chapterText, file) => {
    const epub = await zipOf({ "META-INF/container.xml": containerXml(), "OEBPS/content.opf": packageText, "OEBPS/a.xhtml": chapterText });
    await expect(readEpub(epub)).rejects.toMatchObject({ message: "INVALID_DOCUMENT", detail: expect.stringContaining(`${file} is not well-formed`), part: file });
  });
});

describe("HTML's named characters in an XHTML chapter", () => {
  it("are read as the characters they name; a name HTML does not know is still refused", async () => {
    const known = await buildEpub({ chapters: [{ id: "a", href: "a.xhtml", body: "<p>a&nbsp;b&mdash;c &amp; d</p>" }] });
    expect((await readEpub(known)).chapters[0].html).toBe("<p>a&nbsp;b\u2014c &amp; d</p>");
    const unknown = await buildEpub({ chapters: [{ id: "a", href: "a.xhtml", body: "<p>a&nbsp;b &unknownname; c</p>" }] });
    await expect(readEpub(unknown)).rejects.toMatchObject({ message: "INVALID_DOCUMENT", detail: expect.stringContaining("OEBPS/a.xhtml") });
  });
});

describe("chapters and pictures the reader cannot show as they are", () => {
  const epubOf = (manifest: string, spine: string, files: Record<string, string | Uint8Array>, metadata = "") =>
    zipOf({ "META-INF/container.xml": containerXml(), "OEBPS/content.opf": packageXml({ manifest, spine, metadata }), ...files });

  it("reads a scripted chapter's fallback without scripts, and the scripted one when it has none", async () => {
    const epub = await epubOf(
      `<item id="s" href="s.xhtml" media-type="application/xhtml+xml" properties="scripted" fallback="plain"/>` +
        `<item id="plain" href="plain.xhtml" media-type="application/xhtml+xml"/><item id="t" href="t.xhtml" media-type="application/xhtml+xml" properties="scripted"/>`,
      `<itemref idref="s"/><itemref idref="t"/>`,
      { "OEBPS/s.xhtml": xhtmlDoc("<p>scripted</p>"), "OEBPS/plain.xhtml": xhtmlDoc("<p>plain</p>"), "OEBPS/t.xhtml": xhtmlDoc("<p>scripted alone</p>") },
    );
    expect((await readEpub(epub)).chapters.map((c) => [c.href, c.spineHref])).toEqual([
      ["OEBPS/plain.xhtml", "OEBPS/s.xhtml"],
      ["OEBPS/t.xhtml", undefined],
    ]);
  });

  it("draws a picture's fallback, says so where none can be drawn, and leaves a missing one empty", async () => {
    const epub = await epubOf(
      `<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/><item id="x" href="x.jxl" media-type="image/jxl" fallback="p"/>` +
        `<item id="p" href="p.png" media-type="image/png"/><item id="y" href="y.jxl" media-type="image/jxl"/>`,
      `<itemref idref="a"/>`,
      { "OEBPS/a.xhtml": xhtmlDoc(`<img src="x.jxl" alt="drawn"/><img src="y.jxl" alt="Lone"/><img src="y.jxl"/><img src="gone.png"/>`), "OEBPS/x.jxl": png, "OEBPS/y.jxl": png, "OEBPS/p.png": png },
    );
    const body = new DOMParser().parseFromString((await readEpub(epub)).chapters[0].html, "text/html").body;
    expect(Array.from(body.children, (e) => e.getAttribute("src") ?? e.textContent)).toEqual(["data:image/png;base64,iVBORw==", "Lone (y.jxl)", "y.jxl", ""]);
  });

  it.each([
    ["a left-to-right language", `<dc:language>en-GB</dc:language>`, "", "ltr"],
    ["a right-to-left language", `<dc:language>ug</dc:language>`, "", "rtl"],
    ["Arabic script named by its subtag", `<dc:language>pa-Arab</dc:language>`, "", "rtl"],
    ["the declared order wins over the language", `<dc:language>en</dc:language>`, `page-progression-direction="rtl"`, "rtl"],
    ["neither leaves it to the pages", "", "", undefined],
  ])("takes the page order of %s", async (_name, metadata, spineAttributes, expected) => {
    const epub = await buildEpub({ metadata, spineAttributes, chapters: [{ id: "a", href: "a.xhtml", body: "<p>x</p>" }] });
    expect((await readEpub(epub)).pageDirection).toBe(expected);
  });
});
