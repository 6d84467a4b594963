// @vitest-environment jsdom
// The Word export: the package's entries, the paragraphs of the document with their properties,
// direction by text, the A4 section, escaping, and a real reader (mammoth) reading it back.
import JSZip from "jszip";
import { describe, expect, it } from "vitest";
import { tables } from "../../core/i18n/i18n";
import { latinBook, uyghurBook, type NotesBook } from "./fixtures/notesBooks";
import { escapeDocxText, notesToDocx } from "./notesDocx";

const english = { page: tables.en.page, bookmarks: tables.en.bookmarks };
const uyghur = { page: tables.ug.page, bookmarks: tables.ug.bookmarks };
const W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

interface ZipEntry {
  name: string;
  method: number;
}

// The local entries of a ZIP archive in the order they are written.
function zipEntries(bytes: Uint8Array): ZipEntry[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const entries: ZipEntry[] = [];
  let at = 0;
  while (view.getUint32(at, true) === 0x04034b50) {
    const method = view.getUint16(at + 8, true);
    const size = view.getUint32(at + 18, true);
    const nameLength = view.getUint16(at + 26, true);
    const extraLength = view.getUint16(at + 28, true);
    entries.push({ name: new TextDecoder().decode(bytes.subarray(at + 30, at + 30 + nameLength)), method });
    at += 30 + nameLength + extraLength + size;
  }
  return entries;
}

async function part(bytes: Uint8Array, name: string): Promise<{ xml: string; doc: Document }> {
  const zip = await JSZip.loadAsync(bytes);
  const xml = await zip.file(name)!.async("string");
  const doc = new DOMParser().parseFromString(xml, "application/xml");
  expect(doc.getElementsByTagName("parsererror"), `${name} is well-formed XML`).toHaveLength(0);
  return { xml, doc };
}

const child = (element: Element, name: string) => Array.from(element.children).find((c) => c.localName === name);
const attr = (element: Element | undefined, name: string) => element?.getAttributeNS(W, name) ?? undefined;

interface Paragraph {
  text: string;
  bidi: boolean;
  rtlRuns: boolean[];
  size?: string;
  sizeCs?: string;
  bold: boolean;
  color?: string;
  highlight?: string;
  after?: string;
  indent?: string;
}

// What a reader of the document sees of each paragraph; run properties are those of the first run,
// which every run of a paragraph shares.
function paragraphs(doc: Document): Paragraph[] {
  return Array.from(doc.getElementsByTagNameNS(W, "p")).map((p) => {
    const properties = child(p, "pPr")!;
    const runs = Array.from(p.getElementsByTagNameNS(W, "r"));
    const run = child(runs[0], "rPr")!;
    const indent = child(properties, "ind");
    return {
      text: runs.map((r) => (child(r, "br") ? "\n" : "") + child(r, "t")!.textContent).join(""),
      bidi: child(properties, "bidi") !== undefined,
      rtlRuns: runs.map((r) => child(child(r, "rPr")!, "rtl") !== undefined),
      size: attr(child(run, "sz"), "val"),
      sizeCs: attr(child(run, "szCs"), "val"),
      bold: child(run, "b") !== undefined && child(run, "bCs") !== undefined,
      color: attr(child(run, "color"), "val"),
      highlight: attr(child(run, "highlight"), "val"),
      after: attr(child(properties, "spacing"), "after"),
      indent: indent && `${attr(indent, "start")}/${attr(indent, "end")}`,
    };
  });
}

function section(doc: Document) {
  const sectPr = doc.getElementsByTagNameNS(W, "sectPr")[0];
  const size = child(sectPr, "pgSz")!;
  const margins = child(sectPr, "pgMar")!;
  return {
    last: sectPr.parentElement!.lastElementChild === sectPr,
    size: [attr(size, "w"), attr(size, "h")],
    margins: ["top", "right", "bottom", "left", "header", "footer", "gutter"].map((side) => attr(margins, side)),
    bidi: child(sectPr, "bidi") !== undefined,
  };
}

const base = { bidi: false, bold: false, color: undefined, highlight: undefined, indent: undefined, size: "24", sizeCs: "32" };

describe("notesToDocx package", () => {
  it("holds the three parts in order, stored without compression, with their content types and relationship", async () => {
    const bytes = await notesToDocx(latinBook, english);
    expect(zipEntries(bytes)).toEqual([
      { name: "[Content_Types].xml", method: 0 },
      { name: "_rels/.rels", method: 0 },
      { name: "word/document.xml", method: 0 },
    ]);

    const types = (await part(bytes, "[Content_Types].xml")).doc.documentElement;
    expect([types.localName, types.namespaceURI]).toEqual(["Types", "http://schemas.openxmlformats.org/package/2006/content-types"]);
    expect(Array.from(types.children, (e) => [e.localName, e.getAttribute("Extension") ?? e.getAttribute("PartName"), e.getAttribute("ContentType")])).toEqual([
      ["Default", "rels", "application/vnd.openxmlformats-package.relationships+xml"],
      ["Default", "xml", "application/xml"],
      ["Override", "/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"],
    ]);

    const rels = (await part(bytes, "_rels/.rels")).doc.documentElement;
    expect(rels.namespaceURI).toBe("http://schemas.openxmlformats.org/package/2006/relationships");
    expect(Array.from(rels.children, (e) => [e.getAttribute("Id"), e.getAttribute("Type"), e.getAttribute("Target")])).toEqual([
      ["rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument", "word/document.xml"],
    ]);

    for (const name of ["[Content_Types].xml", "_rels/.rels", "word/document.xml"]) {
      expect((await part(bytes, name)).xml.startsWith('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'), name).toBe(true);
    }
  });
});

describe("notesToDocx document", () => {
  it("writes the English book's paragraphs in reading order with their sizes, colours, highlights and spacing", async () => {
    const { doc } = await part(await notesToDocx(latinBook, english), "word/document.xml");
    const heading = (page: number) => ({ ...base, text: `Page ${page}`, size: "20", sizeCs: "28", bold: true, color: "6B7280", after: "60" });
    const quote = (text: string, highlight: string, after: string) => ({ ...base, text, highlight, after, indent: "360/360" });
    const note = (text: string) => ({ ...base, text, color: "374151", after: "280" });
    const found = paragraphs(doc).map(({ rtlRuns: _runs, ...rest }) => rest);
    expect(found).toEqual([
      { ...base, text: "The Art of Slow Reading", size: "40", sizeCs: "48", bold: true, after: "80" },
      { ...base, text: "Varek Studio", color: "6B7280", after: "320" },
      heading(1),
      quote("Start here", "magenta", "80"),
      note("Line one\nLine two"),
      heading(2),
      quote("A page a day is enough.", "green", "280"),
      heading(4),
      quote("The *first* note on page four", "cyan", "80"),
      note("Markdown stays **as typed** & <raw>"),
      heading(4),
      quote("Read slowly,\nthen read again.", "yellow", "80"),
      note("Two lines in one quote."),
      { ...base, text: "Bookmarks", size: "30", sizeCs: "38", bold: true, after: "120" },
      { ...base, text: "2 — Page 2 of 9", after: "60" },
      { ...base, text: "5 — Page 5 of 9", after: "60" },
    ]);
    expect(section(doc)).toEqual({
      last: true,
      size: ["11906", "16838"],
      margins: ["1440", "1440", "1440", "1440", "708", "708", "0"],
      bidi: false,
    });
  });

  it("sets each paragraph's direction by its own text, and the section's by the title", async () => {
    const { doc } = await part(await notesToDocx(uyghurBook, uyghur), "word/document.xml");
    expect(paragraphs(doc).map((p) => [p.text, p.bidi, p.rtlRuns])).toEqual([
      ["ئاستا ئوقۇش سەنئىتى", true, [true]],
      ["بەت 1", true, [true]],
      ["2024-يىلى ئوقۇغان كىتابلار", true, [true]],
      ["English note under a Uyghur title", false, [false]],
      ["بەت 3", true, [true]],
      ["كىتاب — جىمجىت دوست.", true, [true]],
      ["بۇ جۈملە ماڭا ياقتى.", true, [true]],
      ["خەتكۈچلەر", true, [true]],
      ["3 — 6 بەتتىن 3-بەت", true, [true]],
    ]);
    expect(section(doc).bidi).toBe(true);

    const mixed: NotesBook = { ...latinBook, annotations: [{ ...uyghurBook.annotations[0], text: "Latin quote" }], bookmarks: [] };
    const english = paragraphs((await part(await notesToDocx(mixed, { page: "Page", bookmarks: "Bookmarks" }), "word/document.xml")).doc);
    expect(english.map((p) => [p.text, p.bidi])).toEqual([
      ["The Art of Slow Reading", false],
      ["Varek Studio", false],
      ["Page 3", false],
      ["Latin quote", false],
      ["بۇ جۈملە ماڭا ياقتى.", true],
    ]);
  });

  it("writes a two-line quote as two runs with a break before the second", async () => {
    const { doc } = await part(await notesToDocx(latinBook, english), "word/document.xml");
    const quote = Array.from(doc.getElementsByTagNameNS(W, "p")).find((p) => p.textContent === "Read slowly,then read again.")!;
    const runs = Array.from(quote.getElementsByTagNameNS(W, "r"));
    expect(runs.map((r) => Array.from(r.children, (c) => c.localName))).toEqual([
      ["rPr", "t"],
      ["rPr", "br", "t"],
    ]);
    expect(runs.map((r) => child(r, "t")!.getAttribute("xml:space"))).toEqual(["preserve", "preserve"]);
  });

  it("writes a book without notes or bookmarks as its title and author only", async () => {
    const { doc } = await part(await notesToDocx({ title: "Empty", author: "Someone", annotations: [], bookmarks: [] }, english), "word/document.xml");
    expect(paragraphs(doc).map((p) => p.text)).toEqual(["Empty", "Someone"]);
    const body = doc.getElementsByTagNameNS(W, "body")[0];
    expect(Array.from(body.children, (c) => c.localName)).toEqual(["p", "p", "sectPr"]);
  });

  it("drops the characters XML forbids and escapes the rest, so the document always parses", async () => {
    const note = "Form\ffeed & <tag> \"quoted\"\u0000\u0008\u000b\u001f\ufffe\uffff\ud800 lone\udc00 end\ttab\rcr 😀";
    const book: NotesBook = { title: 'Title & "more"', author: "", annotations: [{ ...latinBook.annotations[1], note }], bookmarks: [] };
    const { xml, doc } = await part(await notesToDocx(book, english), "word/document.xml");
    expect(xml).toContain("Title &amp; &quot;more&quot;");
    expect(xml).toContain("Formfeed &amp; &lt;tag&gt; &quot;quoted&quot; lone end\ttab\rcr 😀");
    // An XML reader turns the kept carriage return into a line feed.
    expect(paragraphs(doc).map((p) => p.text)).toContain('Formfeed & <tag> "quoted" lone end\ttab\ncr 😀');
  });
});

describe("escapeDocxText", () => {
  it.each([
    ["entities", `a & b < c > d "e"`, "a &amp; b &lt; c &gt; d &quot;e&quot;"],
    ["C0 controls but tab and carriage return", "a\u0001\u0002\u0008b\u000b\u000cc\u000e\u001fd\te\rf", "abcd\te\rf"],
    ["noncharacters U+FFFE and U+FFFF", "a\ufffeb\uffffc", "abc"],
    ["lone surrogates, high and low", "a\ud83db\ude00c", "abc"],
    ["a surrogate pair stays", "a😀b", "a😀b"],
    ["characters XML allows stay", "\u007f\u0085\ud7ff\ue000\ufffd\u{10ffff}", "\u007f\u0085\ud7ff\ue000\ufffd\u{10ffff}"],
  ])("%s", (_name, text, escaped) => {
    expect(escapeDocxText(text)).toBe(escaped);
  });
});

describe("notesToDocx read by mammoth", () => {
  // Each paragraph as the reader gives it, line breaks as "\n".
  async function readBack(bytes: Uint8Array): Promise<string[]> {
    const mammoth = await import("mammoth");
    const copy = bytes.slice().buffer;
    const input = { arrayBuffer: copy, buffer: Buffer.from(copy) } as unknown as Parameters<typeof mammoth.convertToHtml>[0];
    const { value, messages } = await mammoth.convertToHtml(input);
    expect(messages).toEqual([]);
    const html = new DOMParser().parseFromString(value, "text/html");
    return Array.from(html.querySelectorAll("p"), (p) => {
      p.querySelectorAll("br").forEach((br) => br.replaceWith("\n"));
      return p.textContent ?? "";
    });
  }

  it.each([
    ["the English book", latinBook, english],
    ["the Uyghur book", uyghurBook, uyghur],
  ])("reads %s back to the same paragraphs", async (_name, book, labels) => {
    const bytes = await notesToDocx(book, labels);
    const { doc } = await part(bytes, "word/document.xml");
    const written = paragraphs(doc).map((p) => p.text);
    expect(written.length).toBeGreaterThan(5);
    expect(await readBack(bytes)).toEqual(written);
  });
});
