// @vitest-environment jsdom
// Loading Word, Markdown and text books: conversion, sanitising, pages, outline and title.

import { describe, expect, it } from "vitest";
import { buildDocx, wordLink, wordParagraph } from "../testing/zipFixtures";
import { documentToHtml } from "./documentToHtml";
import { paginateHtml } from "./paginate";
import { loadDocument } from "./loadDocument";
import { Marked } from "marked";
import { sanitizeHtml } from "./sanitize";
import { buildEpub } from "../testing/zipFixtures";

const utf8 = (text: string) => new TextEncoder().encode(text);

describe("documentToHtml for Markdown", () => {
  const cases: [string, string, string][] = [
    ["headings and paragraphs", "# Title\n\nSome *text*.", "<h1>Title</h1>\n<p>Some <em>text</em>.</p>\n"],
    ["a single line break is no break", "one\ntwo", "<p>one\ntwo</p>\n"],
    ["GitHub tables", "| a | b |\n|---|---|\n| 1 | 2 |", "<table>"],
    ["GitHub strike-through", "~~gone~~", "<del>gone</del>"],
    ["script, style and iframe are removed", "<script>alert(1)</script>\n\n<style>p{}</style>\n\n<iframe src='https://x'></iframe>\n\nok", "<p>ok</p>"],
    ["form controls are removed", "<form><input value='x'><button>b</button></form>\n\nok", "<p>ok</p>"],
    ["style attributes are removed", "<p style='color:red'>red</p>", "<p>red</p>"],
  ];
  it.each(cases)("%s", async (_name, md, expected) => {
    const html = await documentToHtml("md", utf8(md));
    expect(html).toContain(expected);
    expect(html).not.toMatch(/<script|<style|<iframe|<form|<input|<button|style=/);
  });

  it("keeps a picture given as a data URL", async () => {
    const src = "data:image/png;base64,iVBORw0KGgo=";
    const html = await documentToHtml("md", utf8(`![dot](${src})`));
    expect(html).toContain(`src="${src}"`);
  });

  it("decodes like a text file (UTF-16 with its mark)", async () => {
    const bytes = new Uint8Array([0xff, 0xfe, 0x23, 0, 0x20, 0, 0x41, 0]);
    expect(await documentToHtml("md", bytes)).toBe("<h1>A</h1>\n");
  });
});

describe("documentToHtml for Word files", () => {
  it("converts paragraphs and headings", async () => {
    const docx = await buildDocx(wordParagraph("Bab bir", "Heading1") + wordParagraph("Text & more"));
    expect(await documentToHtml("docx", docx)).toBe("<h1>Bab bir</h1><p>Text &amp; more</p>");
  });

  it("keeps the text of hostile links but not their targets", async () => {
    const docx = await buildDocx(wordLink("script", "rId7") + wordLink("remote", "rId8"), { rId7: "javascript:alert(1)", rId8: "https://evil.example/" });
    const html = await documentToHtml("docx", docx);
    expect(html).toContain("script");
    expect(html).toContain("remote");
    expect(html).not.toMatch(/javascript:|https:/);
  });

  it("leaves the caller's bytes untouched", async () => {
    const docx = await buildDocx(wordParagraph("x"));
    const before = docx.slice();
    await documentToHtml("docx", docx);
    expect(docx).toEqual(before);
  });

  it.each([
    ["bytes that are no ZIP archive", utf8("not a word file")],
    ["a ZIP archive without a document", new Uint8Array([0x50, 0x4b, 0x05, 0x06, ...new Array(18).fill(0)])],
  ])("rejects %s", async (_name, bytes) => {
    await expect(documentToHtml("docx", bytes)).rejects.toThrow();
  });
});

describe("loadDocument", () => {
  it("paginates a text book and has no title without a heading", async () => {
    const paragraph = "a".repeat(1500);
    const doc = await loadDocument("txt", utf8(`${paragraph}\r\n\r\n${paragraph}`));
    expect(doc.pages).toEqual([`<p>${paragraph}</p>`, `<p>${paragraph}</p>`]);
    expect(doc).toMatchObject({ outline: [], title: "", author: "" });
    expect(doc.cover).toBeUndefined();
  });

  it("takes the outline and title of a Markdown book from its headings", async () => {
    const md = `# The Book\n\n${"word ".repeat(300)}\n\n## Chapter Two\n\n${"x".repeat(2000)}`;
    const doc = await loadDocument("md", utf8(md));
    expect(doc.title).toBe("The Book");
    expect(doc.outline).toEqual([
      { title: "The Book", page: 1, level: 0 },
      { title: "Chapter Two", page: 1, level: 1 },
    ]);
    expect(doc.pages).toHaveLength(2);
  });

  it("converts a Word book", async () => {
    const doc = await loadDocument("docx", await buildDocx(wordParagraph("Kirish", "Heading1") + wordParagraph("Matn")));
    expect(doc).toMatchObject({ pages: ["<h1>Kirish</h1><p>Matn</p>"], title: "Kirish", outline: [{ title: "Kirish", page: 1, level: 0 }] });
  });

  it.each([
    ["txt", ""],
    ["md", "  \n\n"],
  ] as const)("gives one empty page for an empty %s file", async (format, content) => {
    const doc = await loadDocument(format, utf8(content));
    expect(doc.pages).toEqual([""]);
  });

  it("a text book with one paragraph per line gets pages, not one page of everything", async () => {
    const lines = Array.from({ length: 100 }, (_, i) => `Line ${i} ${"z".repeat(90)}`).join("\n");
    const doc = await loadDocument("txt", utf8(lines));
    expect(doc.pages.length).toBeGreaterThan(3);
    expect(doc.pages[0].startsWith("<p>Line 0 ")).toBe(true);
  });
});

describe("loadDocument pages", () => {
  // loadDocument paginates the sanitiser's nodes directly; the pages must be those of the text path.
  const books: [string, string][] = [
    ["plain paragraphs", `${"word ".repeat(400)}\n\n${"x".repeat(2000)}\n\n"quoted" & <b>`],
    ["nested containers", `<div>${"<p>" + "a".repeat(800) + "</p>"}<section><p>${"b".repeat(900)}</p><p>c</p></section></div>\n\nafter`],
    ["hostile markup", `<img src=x onerror=alert(1)><svg><script>1</script></svg><form><p>in form</p></form><noscript><p title="</noscript><img src=x onerror=alert(1)>"></p></noscript>`],
    ["tables, rules and pictures", `| a | b |\n|---|---|\n| 1 | 2 |\n\n---\n\n![p](data:image/png;base64,AAAA)\n\n&nbsp;`],
    ["loose text and comments", `text <!-- c --> <i>x</i>\n\n<!-- only a comment -->`],
  ];
  it.each(books)("are those of the text path: %s", async (_name, md) => {
    const bytes = utf8(md);
    const doc = await loadDocument("md", bytes);
    expect(doc.pages).toEqual(paginateHtml(await documentToHtml("md", bytes)));
  });
});

describe("loadDocument in slices", () => {
  // More blocks than one piece of HTML holds, with a reference link defined only at the end.
  const blocks = Array.from({ length: 450 }, (_, i) => (i === 3 ? "See [the end][end]." : `Paragraph ${i} ${"k".repeat(40)}`));
  const markdown = `# Long\n\n${blocks.join("\n\n")}\n\n[end]: #last\n`;
  const epubChapters = Array.from({ length: 6 }, (_, i) => ({ id: `c${i}`, href: `c${i}.xhtml`, body: `<h1>Bob ${i}</h1>${"<p>söz söz</p>".repeat(300)}` }));

  it.each([
    ["md", async () => utf8(markdown)],
    ["txt", async () => utf8(blocks.join("\n\n"))],
    ["epub", async () => buildEpub({ chapters: epubChapters })],
  ] as const)("gives the event loop back and reports its progress up to 1 (%s)", async (format, bytes) => {
    const progress: number[] = [];
    let turns = 0;
    const sliced = await loadDocument(format, await bytes(), { sliceMs: 0, progress: (p) => progress.push(p), slices: (n) => (turns = n) });
    expect(turns).toBeGreaterThan(10);
    expect(progress.at(-1)).toBe(1);
    expect(progress.every((p, i) => i === 0 || p >= progress[i - 1])).toBe(true);
    expect(sliced).toEqual(await loadDocument(format, await bytes()));
  });

  it("cuts Markdown in pieces into the pages of the whole text", async () => {
    const whole = sanitizeHtml(new Marked({ gfm: true }).parse(markdown, { async: false }));
    const doc = await loadDocument("md", utf8(markdown));
    expect(doc.pages).toEqual(paginateHtml(whole));
    expect(doc.pages.join("")).toContain('<a href="#last">the end</a>');
  });
});
