// Files of the import tests, made on the fly (PDFs in raw PDF syntax, EPUB and Word archives, texts)
// beside the committed password-protected PDFs of tools/make-protected-pdfs.mjs.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import JSZip from "jszip";
import { makePdf } from "./pdfFixtures.mjs";

const fixturesDir = path.join(path.dirname(path.dirname(fileURLToPath(import.meta.url))), "fixtures");

/** The protected PDFs with their user passwords; tools/make-protected-pdfs.mjs writes them. */
export const protectedPdfs = {
  first: { name: "protected.pdf", password: "varek-secret", pages: 2, title: "Locked Letters", author: "Fixture Press" },
  second: { name: "protected-second.pdf", password: "second-key", pages: 4, title: "Second Locked Book", author: "Fixture Press" },
};

export function protectedPdf(which) {
  const entry = protectedPdfs[which];
  return { ...entry, buffer: readFileSync(path.join(fixturesDir, entry.name)) };
}

export const sha256 = (buffer) => createHash("sha256").update(buffer).digest("hex");

/** A PDF of `count` pages, each with one line of text. */
export function pdfOfPages(count, info) {
  const pages = Array.from({ length: count }, (_, i) => ({ text: `Page ${i + 1} of ${count}` }));
  return Buffer.from(makePdf({ pages, info }));
}

async function zip(entries) {
  const archive = new JSZip();
  for (const [name, data] of Object.entries(entries)) archive.file(name, data);
  return archive.generateAsync({ type: "nodebuffer" });
}

/** An EPUB 3 book with a title, an author and two chapters. */
export function epubBook() {
  const chapter = (heading, text) =>
    `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>${heading}</title></head>` +
    `<body><h1>${heading}</h1><p>${text}</p></body></html>`;
  return zip({
    mimetype: "application/epub+zip",
    "META-INF/container.xml":
      `<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">` +
      `<rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>`,
    "OEBPS/content.opf":
      `<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">` +
      `<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title> Rivers of Ink </dc:title><dc:creator>Mira Sol</dc:creator></metadata>` +
      `<manifest><item id="c1" href="one.xhtml" media-type="application/xhtml+xml"/><item id="c2" href="two.xhtml" media-type="application/xhtml+xml"/></manifest>` +
      `<spine><itemref idref="c1"/><itemref idref="c2"/></spine></package>`,
    "OEBPS/one.xhtml": chapter("Source", "Where the river starts."),
    "OEBPS/two.xhtml": chapter("Delta", "Where the river ends."),
  });
}

/** A Word document of two plain paragraphs. */
export function docxDocument() {
  const rels = (body) => `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${body}</Relationships>`;
  const paragraph = (text) => `<w:p><w:r><w:t xml:space="preserve">${text}</w:t></w:r></w:p>`;
  return zip({
    "[Content_Types].xml":
      `<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
      `<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>` +
      `<Default Extension="xml" ContentType="application/xml"/>` +
      `<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>`,
    "_rels/.rels": rels(
      `<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>`,
    ),
    "word/_rels/document.xml.rels": rels(""),
    "word/document.xml":
      `<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>` +
      `${paragraph("Dear reader,")}${paragraph("this letter was written in Word.")}</w:body></w:document>`,
  });
}

export const textFile = (text) => Buffer.from(text, "utf8");
