// Reads an EPUB straight from its ZIP container: metadata, manifest, spine chapters with their
// pictures inlined as data URLs, navigation and cover.

import { DocumentError, invalidDocument, invalidEpub } from "../conversion/documentErrors";
import { EpubArchive } from "./epubArchive";
import { hasEncryptedContent } from "./epubEncryption";
import { readNavigation } from "./epubNavigation";
import { extensionOf, resolveEpubPath } from "./epubPaths";
import type { EpubChapter, EpubContent, ManifestItem } from "./epubTypes";
import { elementsByLocalName, parseXml } from "./xml";

const dublinCore = "http://purl.org/dc/elements/1.1/";
const xlink = "http://www.w3.org/1999/xlink";
const xhtml = "http://www.w3.org/1999/xhtml";
const chapterExtensions = new Set(["htm", "html", "xhtm", "xhtml"]);

function dublinCoreTexts(opf: Document, name: string): string[] {
  let elements = Array.from(opf.getElementsByTagNameNS(dublinCore, name));
  // A package document read as HTML (it was malformed) has no namespaces, only "dc:" names.
  if (elements.length === 0 && opf.contentType === "text/html") {
    elements = Array.from(opf.getElementsByTagName(`dc:${name}`));
  }
  return elements.map((e) => (e.textContent ?? "").trim());
}

function readManifest(opf: Document, opfPath: string): Map<string, ManifestItem> {
  const manifest = new Map<string, ManifestItem>();
  for (const item of elementsByLocalName(opf, "item")) {
    manifest.set(item.getAttribute("id") ?? "", {
      href: resolveEpubPath(opfPath, item.getAttribute("href") ?? ""),
      type: item.getAttribute("media-type") ?? "",
      properties: item.getAttribute("properties") ?? "",
    });
  }
  return manifest;
}

function isChapter(item: ManifestItem): boolean {
  return item.type.includes("html") || chapterExtensions.has(extensionOf(item.href));
}

function readSpine(opf: Document, manifest: ReadonlyMap<string, ManifestItem>): ManifestItem[] {
  return elementsByLocalName(opf, "itemref")
    .filter((ref) => ref.getAttribute("linear") !== "no")
    .map((ref) => manifest.get(ref.getAttribute("idref") ?? ""))
    .filter((item): item is ManifestItem => item !== undefined && isChapter(item));
}

async function inlinePictures(body: Element, chapterPath: string, archive: EpubArchive): Promise<void> {
  for (const img of elementsByLocalName(body, "img")) {
    const src = img.getAttribute("src");
    if (src !== null && !src.startsWith("data:")) {
      img.setAttribute("src", await archive.dataUrl(resolveEpubPath(chapterPath, src)));
    }
  }
  // SVG wrappers (common for full-page pictures) become plain pictures.
  for (const image of elementsByLocalName(body, "image")) {
    const href = image.getAttribute("href") ?? image.getAttributeNS(xlink, "href") ?? image.getAttribute("xlink:href");
    if (href === null || !body.contains(image)) continue;
    let svg: Element | null = image.parentElement;
    while (svg && svg !== body && svg.localName.toLowerCase() !== "svg") svg = svg.parentElement;
    if (!svg || svg === body) continue;
    const img = body.ownerDocument.createElementNS(xhtml, "img");
    img.setAttribute("src", await archive.dataUrl(resolveEpubPath(chapterPath, href)));
    svg.replaceWith(img);
  }
}

async function readChapter(item: ManifestItem, archive: EpubArchive): Promise<EpubChapter | undefined> {
  const text = await archive.text(item.href);
  if (text === undefined) return undefined;
  const body = elementsByLocalName(parseXml(text, "application/xhtml+xml"), "body")[0];
  if (!body) return undefined;
  await inlinePictures(body, item.href, archive);
  // Ids do not survive sanitising reliably; a data attribute does, so navigation can find its target.
  for (const element of Array.from(body.querySelectorAll("[id]"))) {
    element.setAttribute("data-anchor", element.getAttribute("id") ?? "");
  }
  return { href: item.href, html: innerHtml(body) };
}

// The HTML serialisation of the body's content. The XML one would write an empty element without a
// namespace as "<a id="x"/>", which the HTML parser reads as an open tag swallowing the rest.
function innerHtml(body: Element): string {
  if (body.ownerDocument.contentType === "text/html") return body.innerHTML;
  const target = document.implementation.createHTMLDocument("");
  for (const child of Array.from(body.childNodes)) target.body.append(target.importNode(child, true));
  return target.body.innerHTML;
}

async function readCover(opf: Document, manifest: ReadonlyMap<string, ManifestItem>, archive: EpubArchive): Promise<Blob | undefined> {
  let item = Array.from(manifest.values()).find((i) => i.properties.split(/\s+/).includes("cover-image"));
  if (!item) {
    const meta = elementsByLocalName(opf, "meta").find((m) => m.getAttribute("name") === "cover");
    const id = meta?.getAttribute("content");
    if (id != null) item = manifest.get(id);
  }
  if (!item) return undefined;
  const type = archive.mediaType(item.href);
  if (!type.startsWith("image/")) return undefined;
  const bytes = await archive.bytes(item.href);
  return bytes ? new Blob([bytes as Uint8Array<ArrayBuffer>], { type }) : undefined;
}

export async function readEpub(bytes: Uint8Array): Promise<EpubContent> {
  const archive = await EpubArchive.open(bytes);
  if (await hasEncryptedContent(archive)) throw new DocumentError(invalidDocument, "encrypted content (DRM)");

  const container = await archive.text("META-INF/container.xml");
  if (container === undefined) throw new DocumentError(invalidEpub, "no META-INF/container.xml");
  const opfPath = elementsByLocalName(parseXml(container), "rootfile")[0]?.getAttribute("full-path");
  if (!opfPath) throw new DocumentError(invalidEpub, "no rootfile path");
  const opfText = await archive.text(opfPath);
  if (opfText === undefined) throw new DocumentError(invalidEpub, `no package document ${opfPath}`);
  const opf = parseXml(opfText);

  const manifest = readManifest(opf, opfPath);
  archive.useManifest(manifest);
  const chapters: EpubChapter[] = [];
  for (const item of readSpine(opf, manifest)) {
    const chapter = await readChapter(item, archive);
    if (chapter) chapters.push(chapter);
  }
  const spineToc = elementsByLocalName(opf, "spine")[0]?.getAttribute("toc") ?? null;
  return {
    title: dublinCoreTexts(opf, "title")[0] ?? "",
    author: dublinCoreTexts(opf, "creator").filter((c) => c !== "").join("، "),
    chapters,
    toc: await readNavigation(archive, manifest, spineToc),
    cover: await readCover(opf, manifest, archive),
  };
}
