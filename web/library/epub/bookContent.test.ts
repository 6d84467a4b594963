// @vitest-environment jsdom
// Converted EPUBs keep all of their content and their direction: drawings, SVG chapters, manifest
// fallbacks, MathML, contents entries named by a picture or a title, and the declared directions
// of the title, the author and the pages. One small book per case.

import { describe, expect, it } from "vitest";
import { loadDocument } from "../conversion/loadDocument";
import type { LoadedDocument } from "../conversion/documentTypes";
import { buildEpub, xhtmlDoc, type ChapterSpec } from "../testing/zipFixtures";
import { readEpub } from "./readEpub";

const png = new Uint8Array([137, 80, 78, 71]);
const pngUrl = "data:image/png;base64,iVBORw==";
const svgNs = `xmlns="http://www.w3.org/2000/svg"`;
const circle = `<svg ${svgNs} viewBox="0 0 10 10" width="100" height="100"><circle cx="5" cy="5" r="4" fill="teal"/></svg>`;
const svgDocument = (inner: string) => `<?xml version="1.0"?><svg ${svgNs} xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 60 80">${inner}</svg>`;
const html = (id: string, href = `${id}.xhtml`) => `<item id="${id}" href="${href}" media-type="application/xhtml+xml"/>`;
const navItem = `<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>`;
const navFile = (items: string) => ({ "OEBPS/nav.xhtml": xhtmlDoc(`<nav epub:type="toc"><ol>${items}</ol></nav>`) });
const mathMl = `xmlns="http://www.w3.org/1998/Math/MathML"`;

type Options = Parameters<typeof buildEpub>[0];
const chapter = (id: string, body: string, extra: Partial<ChapterSpec> = {}): ChapterSpec => ({ id, href: `${id}.xhtml`, body, ...extra });

const parse = (page: string) => new DOMParser().parseFromString(`<body>${page}</body>`, "text/html").body;
const pictureSources = (doc: LoadedDocument) => doc.pages.flatMap((page) => Array.from(parse(page).querySelectorAll("img"), (img) => img.getAttribute("src")));

interface Case {
  name: string;
  book: Options;
  check(doc: LoadedDocument): void;
}

const cases: Case[] = [
  {
    name: "a chapter of drawings without text gives a page holding them",
    book: { chapters: [chapter("c1", `<div>${circle}</div>${circle}`)] },
    check: (doc) => {
      expect(doc.pages).toHaveLength(1);
      expect(parse(doc.pages[0]).querySelectorAll("svg circle")).toHaveLength(2);
    },
  },
  {
    name: "a drawing with text stays, its text with it",
    book: { chapters: [chapter("c1", `<svg ${svgNs} viewBox="0 0 50 10"><text x="0" y="8">Map of the river</text></svg>`)] },
    check: (doc) => expect(parse(doc.pages[0]).querySelector("svg text")?.textContent).toBe("Map of the river"),
  },
  {
    name: "drawings weigh like pictures: three and 500 letters do not fit one page",
    book: { chapters: [chapter("c1", `${circle}${circle}${circle}<p>${"a".repeat(500)}</p>`)] },
    check: (doc) => {
      expect(doc.pages).toHaveLength(2);
      expect(parse(doc.pages[0]).querySelectorAll(":scope > svg")).toHaveLength(3);
      expect(doc.pages[1]).toContain("aaaa");
    },
  },
  {
    name: "an SVG spine item is a chapter holding its drawing",
    book: {
      chapters: [
        chapter("title", "", { href: "title.svg", type: "image/svg+xml", content: svgDocument(`<rect id="frame" width="60" height="80" fill="navy"/>`) }),
        chapter("c1", "<p>Chapter one</p>"),
      ],
    },
    check: (doc) => {
      expect(doc.pages).toHaveLength(2);
      expect(parse(doc.pages[0]).querySelector("svg > rect")?.getAttribute("data-anchor")).toBe("frame");
      expect(doc.pages[1]).toContain("Chapter one");
    },
  },
  {
    name: "an SVG spine item around a picture shows the picture",
    book: {
      chapters: [chapter("plate", "", { href: "plate.svg", type: "image/svg+xml", content: svgDocument(`<image width="60" height="80" xlink:href="p.png"/>`) })],
      files: { "OEBPS/p.png": png },
      extraManifest: `<item id="p" href="p.png" media-type="image/png"/>`,
    },
    check: (doc) => expect(pictureSources(doc)).toEqual([pngUrl]),
  },
  {
    name: "an XML spine item shows its HTML fallback, through a chain",
    book: {
      chapters: [
        chapter("c1", "<p>Before</p>"),
        chapter("data", "", { href: "data.xml", type: "application/xml", fallback: "json", content: "<data>raw</data>" }),
      ],
      extraManifest: `<item id="json" href="data.json" media-type="application/json" fallback="page"/>${html("page")}${navItem}`,
      files: {
        "OEBPS/data.json": "{}",
        "OEBPS/page.xhtml": xhtmlDoc("<p>Shown instead</p>"),
        ...navFile(`<li><a href="c1.xhtml">One</a></li><li><a href="data.xml">Data</a></li>`),
      },
    },
    check: (doc) => {
      expect(doc.pages).toEqual(["<p>Before</p>", "<p>Shown instead</p>"]);
      // The navigation names the spine's item and leads to its fallback's page.
      expect(doc.outline.map((e) => [e.title, e.page])).toEqual([["One", 1], ["Data", 2]]);
    },
  },
  {
    name: "a fallback loop ends without a chapter",
    book: {
      chapters: [chapter("a", "", { href: "a.xml", type: "application/xml", fallback: "b", content: "<a/>" }), chapter("c1", "<p>After the loop</p>")],
      extraManifest: `<item id="b" href="b.json" media-type="application/json" fallback="a"/>`,
    },
    check: (doc) => expect(doc.pages).toEqual(["<p>After the loop</p>"]),
  },
  {
    name: "a PSD picture shows its PNG fallback",
    book: {
      chapters: [chapter("c1", `<p><img src="art.psd" alt="art"/></p>`)],
      extraManifest: `<item id="psd" href="art.psd" media-type="image/vnd.adobe.photoshop" fallback="art-png"/><item id="art-png" href="art.png" media-type="image/png"/>`,
      files: { "OEBPS/art.psd": new Uint8Array([56, 66, 80, 83]), "OEBPS/art.png": png },
    },
    check: (doc) => expect(pictureSources(doc)).toEqual([pngUrl]),
  },
  {
    name: "a TIFF without a usable fallback is skipped, never inlined as an unknown type",
    book: {
      chapters: [chapter("c1", `<p>Plate <img src="a.tif"/><img src="b.tiff"/><img src="c.psd"/></p>`)],
      extraManifest:
        `<item id="a" href="a.tif" media-type="image/tiff"/><item id="b" href="b.tiff" media-type="image/tiff" fallback="gone"/>` +
        `<item id="gone" href="gone.png" media-type="image/png"/>`,
      files: { "OEBPS/a.tif": png, "OEBPS/b.tiff": png, "OEBPS/c.psd": png },
    },
    check: (doc) => {
      expect(doc.pages[0]).not.toMatch(/data:(image\/tiff|application\/octet-stream)/);
      expect(pictureSources(doc).every((src) => src === "" || src === null)).toBe(true);
    },
  },
  {
    name: "MathML keeps what drawing needs and nothing that runs or leads away",
    book: {
      chapters: [
        chapter(
          "c1",
          `<p>Formula: <math ${mathMl}><semantics><mmultiscripts><mi>X</mi><none/><mi>b</mi><mprescripts/><mi>a</mi><none/></mmultiscripts>` +
            `<annotation encoding="application/x-tex">{}_a X^b</annotation></semantics>` +
            `<maction actiontype="toggle" selection="1"><mi href="javascript:alert(1)" onclick="alert(2)">y</mi><mi>z</mi></maction>` +
            `<mtext><script>alert(3)</script>ok</mtext></math></p>`,
        ),
      ],
    },
    check: (doc) => {
      const math = parse(doc.pages[0]).querySelector("math")!;
      expect(math.querySelectorAll("mmultiscripts > none")).toHaveLength(2);
      expect(math.querySelector("mmultiscripts > mprescripts")).not.toBeNull();
      expect(math.querySelector("semantics > annotation")?.getAttribute("encoding")).toBe("application/x-tex");
      expect(math.querySelector("maction")?.getAttribute("actiontype")).toBe("toggle");
      const y = math.querySelector("maction > mi")!;
      expect(y.hasAttribute("href") || y.hasAttribute("onclick")).toBe(false);
      expect(math.querySelector("script")).toBeNull();
    },
  },
  {
    name: "contents entries are named by their text, else a picture's alt, else the link's title or label",
    book: {
      chapters: [chapter("c1", "<p>1</p>"), chapter("c2", "<p>2</p>"), chapter("c3", "<p>3</p>"), chapter("c4", "<p>4</p>")],
      extraManifest: navItem,
      files: {
        ...navFile(
          `<li><a href="c1.xhtml"><img src="one.png" alt=" Birinchi bap "/></a></li><li><a href="c2.xhtml" title="Ikkinchi bap"> </a></li>` +
            `<li><a href="c3.xhtml" aria-label="Üchinchi bap"></a></li><li><a href="c4.xhtml" title="unused">Tötinchi <img alt="x"/></a></li>`,
        ),
      },
    },
    check: (doc) =>
      expect(doc.outline.map((e) => [e.title, e.page])).toEqual([
        ["Birinchi bap", 1],
        ["Ikkinchi bap", 2],
        ["Üchinchi bap", 3],
        ["Tötinchi", 4],
      ]),
  },
  {
    name: "the package's dir holds for a Latin-first title, a creator's own dir for the author",
    book: {
      chapters: [chapter("c1", "<p>x</p>")],
      packageAttributes: `dir="rtl"`,
      metadata: `<dc:title>2024 Varek كىتابى</dc:title><dc:creator dir="ltr">ئەخمەت Ahmet</dc:creator>`,
    },
    check: (doc) => expect(doc.direction).toEqual({ title: "rtl", author: "ltr" }),
  },
  {
    name: "a title of direction auto reads by its first letter though the package is right to left",
    book: {
      chapters: [chapter("c1", "<p>x</p>")],
      packageAttributes: `dir="rtl"`,
      metadata: `<dc:title dir="auto">CSS: مغامرة جديدة!</dc:title><dc:creator dir="auto">ئەخمەت</dc:creator><dc:creator>Ahmet</dc:creator>`,
    },
    check: (doc) => expect(doc.direction).toBeUndefined(),
  },
  {
    name: "creators of different directions declare none for the author",
    book: {
      chapters: [chapter("c1", "<p>x</p>")],
      metadata: `<dc:title dir="ltr">Kitab</dc:title><dc:creator dir="rtl">ئا</dc:creator><dc:creator dir="ltr">B</dc:creator>`,
    },
    check: (doc) => expect(doc.direction).toEqual({ title: "ltr" }),
  },
  {
    name: "a book that declares no direction has none",
    book: { chapters: [chapter("c1", "<p>x</p>")], metadata: `<dc:title>Kitab</dc:title>`, spineAttributes: `page-progression-direction="default"` },
    check: (doc) => {
      expect(doc.direction).toBeUndefined();
      expect(doc.pageDirection).toBeUndefined();
    },
  },
  {
    name: "the spine's page progression is the page order",
    book: { chapters: [chapter("c1", "<p>x</p>")], spineAttributes: `page-progression-direction="rtl"` },
    check: (doc) => expect(doc.pageDirection).toBe("rtl"),
  },
];

describe("converted EPUB content and direction", () => {
  it.each(cases)("$name", async ({ book, check }) => {
    check(await loadDocument("epub", await buildEpub(book)));
  });

  it("reads a book of SVG chapters as chapters, not as a book without text", async () => {
    const plate = (id: string) => chapter(id, "", { href: `${id}.svg`, type: "", content: svgDocument(circle) });
    const content = await readEpub(await buildEpub({ chapters: [plate("p1"), plate("p2")] }));
    expect(content.chapters.map((c) => c.href)).toEqual(["OEBPS/p1.svg", "OEBPS/p2.svg"]);
    expect(content.chapters[0].html).toMatch(/^<svg[^>]*>.*<circle/);
  });
});
