// Builds small EPUB and DOCX files in tests, so each case shows exactly the markup it is about.

import JSZip from "jszip";

export type ZipEntries = Record<string, string | Uint8Array>;

export async function zipOf(entries: ZipEntries): Promise<Uint8Array> {
  const zip = new JSZip();
  for (const [path, data] of Object.entries(entries)) zip.file(path, data);
  return zip.generateAsync({ type: "uint8array" });
}

export const containerXml = (opfPath = "OEBPS/content.opf") =>
  `<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">` +
  `<rootfiles><rootfile full-path="${opfPath}" media-type="application/oebps-package+xml"/></rootfiles></container>`;

export interface PackageParts {
  metadata?: string;
  manifest: string;
  spine: string;
  spineToc?: string;
  /** Further attributes of the package element, as written (dir="rtl"). */
  packageAttributes?: string;
  /** Further attributes of the spine element, as written. */
  spineAttributes?: string;
}

export const packageXml = ({ metadata = "", manifest, spine, spineToc, packageAttributes = "", spineAttributes = "" }: PackageParts) =>
  `<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0"${packageAttributes ? ` ${packageAttributes}` : ""}>` +
  `<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">${metadata}</metadata>` +
  `<manifest>${manifest}</manifest><spine${spineToc ? ` toc="${spineToc}"` : ""}${spineAttributes ? ` ${spineAttributes}` : ""}>${spine}</spine></package>`;

export const xhtmlDoc = (body: string, head = "") =>
  `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" ` +
  `xmlns:epub="http://www.idpf.org/2007/ops" xmlns:svg="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">` +
  `<head><title>t</title>${head}</head><body>${body}</body></html>`;

export interface ChapterSpec {
  id: string;
  href: string;
  body: string;
  type?: string;
  linear?: string;
  /** The id of the item's manifest fallback. */
  fallback?: string;
  /** The file as written, instead of an XHTML document around the body. */
  content?: string;
}

/** An EPUB 3 book under OEBPS/ with the given chapters, extra manifest items and files. */
export async function buildEpub(options: {
  chapters: ChapterSpec[];
  metadata?: string;
  extraManifest?: string;
  spineToc?: string;
  packageAttributes?: string;
  spineAttributes?: string;
  files?: ZipEntries;
}): Promise<Uint8Array> {
  const manifest =
    options.chapters
      .map((c) => {
        const type = c.type === undefined ? ` media-type="application/xhtml+xml"` : c.type === "" ? "" : ` media-type="${c.type}"`;
        return `<item id="${c.id}" href="${c.href}"${type}${c.fallback ? ` fallback="${c.fallback}"` : ""}/>`;
      })
      .join("") + (options.extraManifest ?? "");
  const spine = options.chapters
    .map((c) => `<itemref idref="${c.id}"${c.linear ? ` linear="${c.linear}"` : ""}/>`)
    .join("");
  const entries: ZipEntries = {
    mimetype: "application/epub+zip",
    "META-INF/container.xml": containerXml(),
    "OEBPS/content.opf": packageXml({ ...options, metadata: options.metadata ?? "", manifest, spine }),
    ...options.files,
  };
  for (const c of options.chapters) entries[`OEBPS/${c.href}`] = c.content ?? xhtmlDoc(c.body);
  return zipOf(entries);
}

const wordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

/**
 * A minimal Word document whose body is the given WordprocessingML; `links` maps relationship ids to
 * external targets; `styles` is the content of the style part, when it has one.
 */
export async function buildDocx(bodyXml: string, links: Record<string, string> = {}, styles?: string): Promise<Uint8Array> {
  const relationships = Object.entries(links)
    .map(([id, target]) => `<Relationship Id="${id}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="${target}" TargetMode="External"/>`)
    .join("");
  return zipOf({
    "word/_rels/document.xml.rels": `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${relationships}</Relationships>`,
    "[Content_Types].xml":
      `<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
      `<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>` +
      `<Default Extension="xml" ContentType="application/xml"/>` +
      `<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>`,
    "_rels/.rels":
      `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
      `<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>`,
    "word/document.xml": `<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="${wordNs}" xmlns:r="${relNs}"><w:body>${bodyXml}</w:body></w:document>`,
    ...(styles === undefined ? {} : { "word/styles.xml": `<?xml version="1.0" encoding="UTF-8"?><w:styles xmlns:w="${wordNs}">${styles}</w:styles>` }),
  });
}

/** A Word paragraph, optionally with a paragraph style such as "Heading1". */
export const wordParagraph = (text: string, style?: string) =>
  `<w:p>${style ? `<w:pPr><w:pStyle w:val="${style}"/></w:pPr>` : ""}<w:r><w:t xml:space="preserve">${text}</w:t></w:r></w:p>`;

/** A Word paragraph holding a hyperlink through the given relationship id. */
export const wordLink = (text: string, relationshipId: string) =>
  `<w:p><w:hyperlink r:id="${relationshipId}"><w:r><w:t>${text}</w:t></w:r></w:hyperlink></w:p>`;
