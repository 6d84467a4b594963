// Converted books of the text-view tests, made on the fly: an EPUB whose navigation leads into the
// middle of a chapter, with a Turkish capital İ, links and a note-worthy phrase; and a long text.
import JSZip from "jszip";

/** An EPUB archive holding its mimetype and a container that names OEBPS/content.opf. */
export function epubArchive() {
  const archive = new JSZip();
  archive.file("mimetype", "application/epub+zip");
  archive.file(
    "META-INF/container.xml",
    `<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">` +
      `<rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>`,
  );
  return archive;
}

const filler = (word, count) => Array.from({ length: count }, (_, i) => `<p>${word} ${i + 1} flows quietly past the reeds and the stones of the bank.</p>`).join("");

/** The EPUB's chapters: the second runs over several pages and holds the anchor "deep-water" past its first page. */
export async function riversEpub() {
  const chapter = (title, body) =>
    `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>${title}</title></head><body>${body}</body></html>`;
  const nav =
    `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><head><title>Contents</title></head><body>` +
    `<nav epub:type="toc"><ol>` +
    `<li><a href="one.xhtml">The Source &lt;b&gt;</a></li>` +
    `<li><a href="two.xhtml">The Delta</a><ol><li><a href="two.xhtml#deep-water">Deep "water"</a></li></ol></li>` +
    `<li><a href="three.xhtml">The Sea</a></li>` +
    `</ol></nav></body></html>`;
  const archive = epubArchive();
  archive.file(
    "OEBPS/content.opf",
    `<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">` +
      `<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Rivers of Ink</dc:title><dc:creator>Mira Sol</dc:creator></metadata>` +
      `<manifest><item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>` +
      `<item id="c1" href="one.xhtml" media-type="application/xhtml+xml"/><item id="c2" href="two.xhtml" media-type="application/xhtml+xml"/>` +
      `<item id="c3" href="three.xhtml" media-type="application/xhtml+xml"/></manifest>` +
      `<spine><itemref idref="c1"/><itemref idref="c2"/><itemref idref="c3"/></spine></package>`,
  );
  archive.file("OEBPS/nav.xhtml", nav);
  archive.file(
    "OEBPS/one.xhtml",
    chapter(
      "One",
      `<h1>The Source</h1><p style="color: red">The river starts in İSTANBUL hills, say the old maps.</p>` +
        `<p>Read <a href="https://example.org/away">the far shore</a> or <a href="#top">the top</a> later.</p>`,
    ),
  );
  archive.file(
    "OEBPS/two.xhtml",
    chapter("Two", `<h1>The Delta</h1>${filler("Water", 80)}<h2 id="deep-water">Deep water</h2><p>Where the river meets its slow   End.</p>${filler("Silt", 40)}`),
  );
  archive.file("OEBPS/three.xhtml", chapter("Three", `<h1>The Sea</h1><p>Salt and wind.</p>`));
  return archive.generateAsync({ type: "nodebuffer" });
}

/** A plain text of about `pages` converted pages; page-sized paragraphs each name their own number. */
export function longText(pages) {
  const sentence = "A long road runs through the quiet valley and over the old bridge";
  return Buffer.from(
    Array.from({ length: pages }, (_, i) => `Stretch ${i + 1} begins here. ${Array.from({ length: 30 }, () => sentence).join(", ")}.`).join("\n\n"),
    "utf8",
  );
}
