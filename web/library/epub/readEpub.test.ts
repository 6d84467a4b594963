// @vitest-environment jsdom
// Reading EPUB archives: container and package, spine, pictures, navigation, metadata, cover and
// the refusals.

import { describe, expect, it } from "vitest";
import { buildEpub, containerXml, packageXml, xhtmlDoc, zipOf } from "../testing/zipFixtures";
import { readEpub } from "./readEpub";

const png = new Uint8Array([137, 80, 78, 71]);
const pngUrl = "data:image/png;base64,iVBORw==";
const ch = (id: string, body: string, extra: Partial<{ href: string; type: string; linear: string }> = {}) => ({
  id,
  href: extra.href ?? `${id}.xhtml`,
  body,
  type: extra.type,
  linear: extra.linear,
});

describe("readEpub spine", () => {
  it("reads the readable spine items in order", async () => {
    const epub = await buildEpub({
      chapters: [
        ch("c1", "<p>one</p>"),
        ch("skipped", "<p>not linear</p>", { linear: "no" }),
        ch("c2", "<p>two</p>", { href: "chapter1.htm", type: "" }),
        ch("c3", "<p>three</p>", { type: "text/html" }),
        ch("pic", "<p>picture</p>", { href: "a.png", type: "image/png" }),
        ch("c4", "<p>four</p>", { href: "FOUR.XHTML", type: "" }),
      ],
    });
    const content = await readEpub(epub);
    expect(content.chapters.map((c) => [c.href, c.html])).toEqual([
      ["OEBPS/c1.xhtml", "<p>one</p>"],
      ["OEBPS/chapter1.htm", "<p>two</p>"],
      ["OEBPS/c3.xhtml", "<p>three</p>"],
      ["OEBPS/FOUR.XHTML", "<p>four</p>"],
    ]);
  });

  it("skips spine entries whose item or file is missing", async () => {
    const epub = await zipOf({
      "META-INF/container.xml": containerXml("book.opf"),
      "book.opf": packageXml({
        manifest: `<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/><item id="gone" href="gone.xhtml" media-type="application/xhtml+xml"/>`,
        spine: `<itemref idref="nothing"/><itemref idref="gone"/><itemref idref="a"/>`,
      }),
      "a.xhtml": xhtmlDoc("<p>a</p>"),
    });
    expect((await readEpub(epub)).chapters.map((c) => c.href)).toEqual(["a.xhtml"]);
  });

  it("serialises chapters as HTML, so empty elements never swallow what follows", async () => {
    const epub = await zipOf({
      "META-INF/container.xml": containerXml("book.opf"),
      "book.opf": packageXml({ manifest: `<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>`, spine: `<itemref idref="a"/>` }),
      // No XHTML namespace declared: the elements are in no namespace at all.
      "a.xhtml": `<html><body><p><a id="x"/>text</p><p>next</p><svg xmlns="http://www.w3.org/2000/svg"><circle r="1"/></svg></body></html>`,
    });
    const html = (await readEpub(epub)).chapters[0].html;
    const body = new DOMParser().parseFromString(html, "text/html").body;
    expect(body.querySelector("a")?.textContent).toBe("");
    expect(body.querySelectorAll("p")).toHaveLength(2);
    expect(html).not.toContain("xmlns=\"http://www.w3.org/1999/xhtml\"");
  });

  it("reads a malformed chapter as HTML", async () => {
    const epub = await zipOf({
      "META-INF/container.xml": containerXml("book.opf"),
      "book.opf": packageXml({ manifest: `<item id="a" href="a.html" media-type="text/html"/>`, spine: `<itemref idref="a"/>` }),
      "a.html": "<html><body><p>Tom & Jerry<br></p></body></html>",
    });
    expect((await readEpub(epub)).chapters[0].html).toContain("Tom &amp; Jerry");
  });
});

// Manifest items without a media type for the pictures of a book, as their paths are written there.
const listed = (hrefs: string[]) => hrefs.map((href, i) => `<item id="pic${i}" href="${href}"/>`).join("");

describe("readEpub pictures", () => {
  it.each([
    ["a parent-folder reference", "text/ch1.xhtml", `<img src="../images/a.png"/>`, { "OEBPS/images/a.png": png }, ["images/a.png"], pngUrl],
    ["a percent-escaped blank", "text/ch1.xhtml", `<img src="../images/my%20pic.png"/>`, { "OEBPS/images/my pic.png": png }, ["images/my%20pic.png"], pngUrl],
    ["a type from the extension", "ch1.xhtml", `<img src="p.JPG"/>`, { "OEBPS/p.JPG": png }, ["p.JPG"], "data:image/jpeg;base64,iVBORw=="],
    ["a missing picture gets an empty src", "ch1.xhtml", `<img src="none.png"/>`, {}, ["none.png"], ""],
    ["a remote picture is looked up in the archive, never fetched", "ch1.xhtml", `<img src="https://evil.example/x.png"/>`, {}, [], ""],
  ])("%s", async (_name, href, body, files, hrefs, src) => {
    const epub = await buildEpub({ chapters: [ch("c1", body, { href })], files, extraManifest: listed(hrefs) });
    const html = (await readEpub(epub)).chapters[0].html;
    const img = new DOMParser().parseFromString(html, "text/html").querySelector("img");
    expect(img?.getAttribute("src")).toBe(src);
  });

  it("takes the manifest's media type over the extension", async () => {
    const epub = await buildEpub({
      chapters: [ch("c1", `<img src="cover.bin"/>`)],
      extraManifest: `<item id="img" href="cover.bin" media-type="image/webp"/>`,
      files: { "OEBPS/cover.bin": png },
    });
    expect((await readEpub(epub)).chapters[0].html).toContain(`src="data:image/webp;base64,iVBORw=="`);
  });

  it("keeps a picture that is already a data URL", async () => {
    const epub = await buildEpub({ chapters: [ch("c1", `<img src="${pngUrl}"/>`)] });
    expect((await readEpub(epub)).chapters[0].html).toContain(`src="${pngUrl}"`);
  });

  it.each([
    ["xlink:href", `<svg:svg viewBox="0 0 10 10"><svg:image xlink:href="img/c.png" width="10" height="10"/></svg:svg>`],
    ["href", `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><g><image href="img/c.png"/></g></svg>`],
  ])("turns an SVG wrapper with %s into a plain picture", async (_name, svg) => {
    const epub = await buildEpub({ chapters: [ch("c1", `<div>${svg}</div>`)], files: { "OEBPS/img/c.png": png }, extraManifest: listed(["img/c.png"]) });
    const html = (await readEpub(epub)).chapters[0].html;
    const div = new DOMParser().parseFromString(html, "text/html").querySelector("div");
    expect(div?.children).toHaveLength(1);
    expect(div?.children[0].localName).toBe("img");
    expect(div?.children[0].getAttribute("src")).toBe(pngUrl);
  });

  it("refuses a picture the manifest does not list, in an img or an SVG wrapper, and says so in its place", async () => {
    const body = `<p><img src="red.png" alt="red square"/></p><div><svg xmlns="http://www.w3.org/2000/svg"><image href="red.png"/></svg></div>`;
    const epub = await buildEpub({ chapters: [ch("c1", body)], files: { "OEBPS/red.png": png } });
    const page = new DOMParser().parseFromString((await readEpub(epub)).chapters[0].html, "text/html").body;
    expect(page.querySelector("img")).toBeNull();
    expect(Array.from(page.querySelectorAll(".picture-unavailable"), (e) => [e.getAttribute("data-picture-refused"), e.textContent])).toEqual([
      ["unlisted", "red square (red.png)"],
      ["unlisted", "red.png"],
    ]);
  });

  it("marks every id as an anchor", async () => {
    const epub = await buildEpub({ chapters: [ch("c1", `<h2 id="s1">A</h2><p id="بۆلەك">B</p>`)] });
    const html = (await readEpub(epub)).chapters[0].html;
    expect(html).toContain(`data-anchor="s1"`);
    expect(html).toContain(`data-anchor="بۆلەك"`);
  });
});

describe("readEpub metadata and cover", () => {
  it("takes the first title and every creator joined by the Arabic comma", async () => {
    const epub = await buildEpub({
      chapters: [ch("c1", "<p>x</p>")],
      metadata: `<dc:title>  Kitab  </dc:title><dc:title>Second</dc:title><dc:creator> Ahmet </dc:creator><dc:creator> </dc:creator><dc:creator>Ayşe</dc:creator>`,
    });
    expect(await readEpub(epub)).toMatchObject({ title: "Kitab", author: "Ahmet، Ayşe" });
  });

  it("has empty title and author when the package names none", async () => {
    expect(await readEpub(await buildEpub({ chapters: [ch("c1", "<p>x</p>")] }))).toMatchObject({ title: "", author: "" });
  });

  it.each([
    ["the cover-image property", `<item id="cv" href="images/cover.png" media-type="image/png" properties="cover-image"/>`, ""],
    ["the meta element named cover", `<item id="cv" href="images/cover.png" media-type="image/png"/>`, `<meta name="cover" content="cv"/>`],
  ])("finds the cover through %s", async (_name, item, meta) => {
    const epub = await buildEpub({ chapters: [ch("c1", "<p>x</p>")], extraManifest: item, metadata: meta, files: { "OEBPS/images/cover.png": png } });
    const cover = (await readEpub(epub)).cover;
    expect(cover?.type).toBe("image/png");
    expect(new Uint8Array(await cover!.arrayBuffer())).toEqual(png);
  });

  it.each([
    ["the cover file is missing", `<item id="cv" href="cover.png" media-type="image/png" properties="cover-image"/>`, {}],
    ["the cover is no picture", `<item id="cv" href="cover.xhtml" media-type="application/xhtml+xml" properties="cover-image"/>`, { "OEBPS/cover.xhtml": "x" }],
  ])("has no cover when %s", async (_name, item, files) => {
    const epub = await buildEpub({ chapters: [ch("c1", "<p>x</p>")], extraManifest: item, files });
    expect((await readEpub(epub)).cover).toBeUndefined();
  });
});

describe("readEpub navigation", () => {
  const nav = (list: string, attrs = `epub:type="toc"`) => xhtmlDoc(`<nav epub:type="landmarks"><ol><li><a href="c1.xhtml">Landmark</a></li></ol></nav><nav ${attrs}><ol>${list}</ol></nav>`);

  it("walks the toc nav depth-first, with levels and resolved targets", async () => {
    const list =
      `<li><a href="c1.xhtml"> One </a><ol><li><a href="c2.xhtml#s%20a">One.A</a></li><li><span>Group</span>` +
      `<ol><li><a href="c2.xhtml#deep">Deep</a></li></ol></li></ol></li><li><a href="c2.xhtml">  </a></li><li><a href="../OEBPS/c2.xhtml">Two</a></li>`;
    const epub = await buildEpub({
      chapters: [ch("c1", "<p>1</p>"), ch("c2", "<p>2</p>")],
      extraManifest: `<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>`,
      files: { "OEBPS/nav.xhtml": nav(list) },
    });
    expect((await readEpub(epub)).toc).toEqual([
      { title: "One", href: "OEBPS/c1.xhtml", level: 0 },
      { title: "One.A", href: "OEBPS/c2.xhtml#s%20a", level: 1 },
      { title: "Deep", href: "OEBPS/c2.xhtml#deep", level: 2 },
      { title: "Two", href: "OEBPS/c2.xhtml", level: 0 },
    ]);
  });

  it("falls back to the NCX map named by the spine", async () => {
    const ncx =
      `<?xml version="1.0"?><ncx xmlns="http://www.daisy.org/z3986/2005/ncx/"><navMap>` +
      `<navPoint id="p1"><navLabel><text> Birinchi </text></navLabel><content src="text/c1.xhtml"/>` +
      `<navPoint id="p2"><navLabel><text>Ichki</text></navLabel><content src="text/c1.xhtml#x"/></navPoint></navPoint>` +
      `<navPoint id="p3"><navLabel><text></text></navLabel><content src="text/c1.xhtml"/></navPoint></navMap></ncx>`;
    const epub = await buildEpub({
      chapters: [ch("c1", "<p>1</p>", { href: "text/c1.xhtml" })],
      extraManifest: `<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>`,
      spineToc: "ncx",
      files: { "OEBPS/toc.ncx": ncx },
    });
    expect((await readEpub(epub)).toc).toEqual([
      { title: "Birinchi", href: "OEBPS/text/c1.xhtml", level: 0 },
      { title: "Ichki", href: "OEBPS/text/c1.xhtml#x", level: 1 },
    ]);
  });

  it("finds the NCX by its media type when the spine names none", async () => {
    const ncx = `<ncx><navMap><navPoint><navLabel><text>A</text></navLabel><content src="c1.xhtml"/></navPoint></navMap></ncx>`;
    const epub = await buildEpub({
      chapters: [ch("c1", "<p>1</p>")],
      extraManifest: `<item id="n" href="toc.ncx" media-type="application/x-dtbncx+xml"/>`,
      files: { "OEBPS/toc.ncx": ncx },
    });
    expect((await readEpub(epub)).toc).toEqual([{ title: "A", href: "OEBPS/c1.xhtml", level: 0 }]);
  });

  it("has no navigation when neither file exists", async () => {
    const epub = await buildEpub({
      chapters: [ch("c1", "<p>1</p>")],
      extraManifest: `<item id="nav" href="missing.xhtml" media-type="application/xhtml+xml" properties="nav"/>`,
    });
    expect((await readEpub(epub)).toc).toEqual([]);
  });
});

describe("readEpub refusals", () => {
  it.each([
    ["no container file", { mimetype: "application/epub+zip" }],
    ["a container without a rootfile path", { "META-INF/container.xml": `<container><rootfiles><rootfile/></rootfiles></container>` }],
    ["a missing package document", { "META-INF/container.xml": containerXml("nothing.opf") }],
  ])("refuses %s as INVALID_EPUB", async (_name, files) => {
    await expect(readEpub(await zipOf(files))).rejects.toThrow("INVALID_EPUB");
  });

  it("rejects bytes that are no ZIP archive with the archive reader's error", async () => {
    await expect(readEpub(new TextEncoder().encode("plain text"))).rejects.toThrow(/zip/i);
  });

  const encryption = (algorithm: string) =>
    `<encryption xmlns="urn:oasis:names:tc:opendocument:xmlns:container" xmlns:enc="http://www.w3.org/2001/04/xmlenc#">` +
    `<enc:EncryptedData><enc:EncryptionMethod Algorithm="${algorithm}"/><enc:CipherData><enc:CipherReference URI="OEBPS/c1.xhtml"/></enc:CipherData></enc:EncryptedData></encryption>`;

  it("refuses encrypted (DRM) content as INVALID_DOCUMENT", async () => {
    const epub = await buildEpub({
      chapters: [ch("c1", "<p>x</p>")],
      files: { "META-INF/encryption.xml": encryption("http://www.w3.org/2001/04/xmlenc#aes128-cbc") },
    });
    await expect(readEpub(epub)).rejects.toMatchObject({ message: "INVALID_DOCUMENT", detail: expect.stringContaining("DRM") });
  });

  it("reads a book whose only entries are obfuscated fonts", async () => {
    const epub = await buildEpub({
      chapters: [ch("c1", "<p>x</p>")],
      files: { "META-INF/encryption.xml": encryption("http://www.idpf.org/2008/embedding") },
    });
    expect((await readEpub(epub)).chapters).toHaveLength(1);
  });
});
