// @vitest-environment jsdom
// EPUB books as loaded documents: chapters start on pages of their own, navigation entries lead
// to the page holding their target, and nothing hostile survives.

import { describe, expect, it } from "vitest";
import { loadDocument } from "../conversion/loadDocument";
import { buildEpub, xhtmlDoc, type ChapterSpec } from "../testing/zipFixtures";

const long = (n: number, letter = "a") => `<p>${letter.repeat(n)}</p>`;
const navItem = `<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>`;
const navFile = (list: string) => ({ "OEBPS/nav.xhtml": xhtmlDoc(`<nav epub:type="toc"><ol>${list}</ol></nav>`) });
const li = (href: string, title: string, nested = "") => `<li><a href="${href}">${title}</a>${nested ? `<ol>${nested}</ol>` : ""}</li>`;

// Chapter 1: one page. Chapter 2: three pages, "sec" on its third page, "بۆلۈم" on its second.
const chapters: ChapterSpec[] = [
  { id: "c1", href: "c1.xhtml", body: `<h1>Kirish</h1>${long(100)}` },
  {
    id: "c2",
    href: "c2.xhtml",
    body: `<h1 id="top">Ikkinchi</h1>${long(2190)}<h2 id="بۆلۈم">Bölüm</h2>${long(2190)}<h2 id="sec">Section</h2>${long(100)}`,
  },
];

async function load(extra: Partial<Parameters<typeof buildEpub>[0]> = {}) {
  return loadDocument("epub", await buildEpub({ chapters, ...extra }));
}

describe("EPUB pages", () => {
  it("starts every chapter on a page of its own", async () => {
    const doc = await load();
    expect(doc.pages).toHaveLength(4);
    expect(doc.pages[0]).toContain("Kirish");
    expect(doc.pages[1]).toContain("Ikkinchi");
    expect(doc.pages[3]).toContain("Section");
  });

  it("gives one empty page when every chapter is empty", async () => {
    const doc = await loadDocument("epub", await buildEpub({ chapters: [{ id: "a", href: "a.xhtml", body: "<p> </p><div></div>" }] }));
    expect(doc.pages).toEqual([""]);
  });

  it("keeps a chapter that holds only a picture", async () => {
    const doc = await loadDocument("epub", await buildEpub({ chapters: [{ id: "a", href: "a.xhtml", body: `<div><img src="p.png"/></div>` }], files: { "OEBPS/p.png": new Uint8Array([1]) } }));
    expect(doc.pages).toHaveLength(1);
    expect(doc.pages[0]).toContain(`src="data:image/png;base64,AQ=="`);
  });

  it("takes title, author and cover from the package", async () => {
    const doc = await load({
      metadata: `<dc:title>Kitab</dc:title><dc:creator>A</dc:creator><dc:creator>B</dc:creator><meta name="cover" content="cv"/>`,
      extraManifest: `<item id="cv" href="c.jpg" media-type="image/jpeg"/>`,
      files: { "OEBPS/c.jpg": new Uint8Array([255, 216]) },
    });
    expect(doc).toMatchObject({ title: "Kitab", author: "A، B" });
    expect(doc.cover?.type).toBe("image/jpeg");
  });

  it.each([
    ["the book's declared language on every page", `<dc:language>ug</dc:language>`, `<body>`, ["ug", "ug"]],
    ["a chapter's own language before the book's", `<dc:language>ug</dc:language>`, `<body xml:lang="en">`, ["en", "ug"]],
    ["no language where the book declares none", ``, `<body>`, [null, null]],
  ])("keeps %s", async (_name, metadata, firstBody, expected) => {
    const doc = await loadDocument(
      "epub",
      await buildEpub({
        metadata: `<dc:title>T</dc:title>${metadata}`,
        chapters: [
          { id: "a", href: "a.xhtml", body: "", content: xhtmlDoc(`<p>one</p>`).replace("<body>", firstBody) },
          { id: "b", href: "b.xhtml", body: `<p>two</p>` },
        ],
      }),
    );
    const languages = doc.pages.map((page) => new DOMParser().parseFromString(page, "text/html").body.firstElementChild?.getAttribute("lang") ?? null);
    expect(languages).toEqual(expected);
  });

  it("sanitises hostile chapters", async () => {
    const body =
      `<p onclick="alert(1)">x</p><script>alert(2)</script><a href="javascript:alert(3)">j</a><a href="https://evil.example/">r</a>` +
      `<img src="https://evil.example/t.png"/><iframe src="https://evil.example/"/><form><input/></form><p style="background:url(https://evil.example/)">s</p>` +
      `<svg xmlns="http://www.w3.org/2000/svg"><script>alert(4)</script><rect onload="alert(5)"/></svg>`;
    const doc = await loadDocument("epub", await buildEpub({ chapters: [{ id: "a", href: "a.xhtml", body }] }));
    const html = doc.pages.join("");
    expect(html).not.toMatch(/onclick|onload|<script|javascript:|https:|<iframe|<form|<input|style=/i);
  });
});

describe("EPUB outline", () => {
  it("leads navigation entries to their chapter and to the page holding their anchor", async () => {
    const doc = await load({
      extraManifest: navItem,
      files: navFile(li("c1.xhtml", "One") + li("c2.xhtml#sec", "Sec") + li("c2.xhtml#missing", "Missing") + li("c2.xhtml#top", "Top")),
    });
    expect(doc.outline).toEqual([
      { title: "One", page: 1, level: 0 },
      { title: "Sec", page: 4, level: 0, anchor: "sec" },
      { title: "Missing", page: 2, level: 0, anchor: "missing" },
      { title: "Top", page: 2, level: 0, anchor: "top" },
    ]);
  });

  it("finds anchors whose ids are not ASCII, escaped or not", async () => {
    const doc = await load({
      extraManifest: navItem,
      files: navFile(li("c2.xhtml#بۆلۈم", "Raw") + li(`c2.xhtml#${encodeURIComponent("بۆلۈم")}`, "Escaped")),
    });
    expect(doc.outline).toEqual([
      { title: "Raw", page: 3, level: 0, anchor: "بۆلۈم" },
      { title: "Escaped", page: 3, level: 0, anchor: "بۆلۈم" },
    ]);
  });

  it("searches for an anchor from the chapter's start, not before it", async () => {
    const twice: ChapterSpec[] = [
      { id: "c1", href: "c1.xhtml", body: `<p id="n">first</p>` },
      { id: "c2", href: "c2.xhtml", body: `${long(2195)}<p id="n">second</p>` },
    ];
    const doc = await loadDocument("epub", await buildEpub({ chapters: twice, extraManifest: navItem, files: navFile(li("c2.xhtml#n", "N")) }));
    expect(doc.outline).toEqual([{ title: "N", page: 3, level: 0, anchor: "n" }]);
  });

  it("caps the level at 3 and drops entries outside the book", async () => {
    const deep = li("c1.xhtml", "L0", li("c1.xhtml", "L1", li("c1.xhtml", "L2", li("c1.xhtml", "L3", li("c1.xhtml", "L4", li("c2.xhtml", "L5"))))));
    const doc = await load({ extraManifest: navItem, files: navFile(deep + li("elsewhere.xhtml", "Gone")) });
    expect(doc.outline.map((e) => `${e.title}:${e.level}`)).toEqual(["L0:0", "L1:1", "L2:2", "L3:3", "L4:3", "L5:3"]);
  });

  it("takes the outline from the NCX map of an EPUB 2 book", async () => {
    const ncx = `<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/"><navMap><navPoint><navLabel><text>Bir</text></navLabel><content src="c2.xhtml#sec"/></navPoint></navMap></ncx>`;
    const doc = await load({ extraManifest: `<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>`, spineToc: "ncx", files: { "OEBPS/toc.ncx": ncx } });
    expect(doc.outline).toEqual([{ title: "Bir", page: 4, level: 0, anchor: "sec" }]);
  });

  it("falls back to the headings when there is no navigation", async () => {
    const doc = await load();
    expect(doc.outline).toEqual([
      { title: "Kirish", page: 1, level: 0 },
      { title: "Ikkinchi", page: 2, level: 0 },
      { title: "Bölüm", page: 3, level: 1 },
      { title: "Section", page: 4, level: 1 },
    ]);
  });

  it("falls back to the headings when no navigation entry leads into the book", async () => {
    const doc = await load({ extraManifest: navItem, files: navFile(li("nowhere.xhtml", "X")) });
    expect(doc.outline[0]).toEqual({ title: "Kirish", page: 1, level: 0 });
  });

  it("an entry for an empty last chapter leads to the last page", async () => {
    const withEmpty: ChapterSpec[] = [...chapters, { id: "c3", href: "c3.xhtml", body: "<p></p>" }];
    const doc = await loadDocument("epub", await buildEpub({ chapters: withEmpty, extraManifest: navItem, files: navFile(li("c3.xhtml", "End")) }));
    expect(doc.outline).toEqual([{ title: "End", page: 4, level: 0 }]);
  });
});
