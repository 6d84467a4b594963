// Reads an EPUB straight from its ZIP container: metadata, manifest, spine chapters with their
// pictures inlined as data URLs, navigation and cover.

import { DocumentError, invalidDocument, invalidEpub } from "../conversion/documentErrors";
import { EpubArchive } from "./epubArchive";
import { hasEncryptedContent } from "./epubEncryption";
import { readNavigation } from "./epubNavigation";
import { isSvgDocument, readableSpineItem } from "./epubFallbacks";
import { resolveEpubPath } from "./epubPaths";
import type { DeclaredDirection, TextDirection } from "../../core/records";
import type { EpubChapter, EpubContent, ManifestItem } from "./epubTypes";
import { elementsByLocalName, parseXml } from "./xml";

const dublinCore = "http://purl.org/dc/elements/1.1/";
const xlink = "http://www.w3.org/1999/xlink";
const xhtml = "http://www.w3.org/1999/xhtml";

function dublinCoreElements(opf: Document, name: string): Element[] {
  const elements = Array.from(opf.getElementsByTagNameNS(dublinCore, name));
  // A package document read as HTML (it was malformed) has no namespaces, only "dc:" names.
  if (elements.length === 0 && opf.contentType === "text/html") return Array.from(opf.getElementsByTagName(`dc:${name}`));
  return elements;
}

const textOf = (element: Element) => (element.textContent ?? "").trim();

function directionAttribute(element: Element | undefined): TextDirection | undefined {
  const dir = element?.getAttribute("dir")?.trim().toLowerCase();
  return dir === "ltr" || dir === "rtl" ? dir : undefined;
}

// Each element's own dir, else the package's. Creators that disagree declare nothing for the
// author text they make together.
function declaredDirection(opf: Document, titles: Element[], creators: Element[]): DeclaredDirection | undefined {
  const packageDir = directionAttribute(elementsByLocalName(opf, "package")[0]);
  const dirOf = (element: Element) => directionAttribute(element) ?? packageDir;
  const direction: DeclaredDirection = {};
  const title = titles[0] && dirOf(titles[0]);
  if (title) direction.title = title;
  const authorDirs = new Set(creators.map(dirOf));
  const [author] = authorDirs;
  if (authorDirs.size === 1 && author) direction.author = author;
  return direction.title || direction.author ? direction : undefined;
}

function pageProgression(opf: Document): TextDirection | undefined {
  const value = elementsByLocalName(opf, "spine")[0]?.getAttribute("page-progression-direction")?.trim().toLowerCase();
  return value === "ltr" || value === "rtl" ? value : undefined;
}

function readManifest(opf: Document, opfPath: string): Map<string, ManifestItem> {
  const manifest = new Map<string, ManifestItem>();
  for (const item of elementsByLocalName(opf, "item")) {
    manifest.set(item.getAttribute("id") ?? "", {
      href: resolveEpubPath(opfPath, item.getAttribute("href") ?? ""),
      type: item.getAttribute("media-type") ?? "",
      properties: item.getAttribute("properties") ?? "",
      fallback: item.getAttribute("fallback") ?? "",
    });
  }
  return manifest;
}

interface SpineEntry {
  /** The item read: the spine's own, or the fallback that stands in for it. */
  item: ManifestItem;
  /** The spine item's path, where links and the navigation point. */
  spinePath: string;
}

// Items of a type the reader cannot show give way to their fallback.
function readSpine(opf: Document, manifest: ReadonlyMap<string, ManifestItem>): SpineEntry[] {
  const entries: SpineEntry[] = [];
  for (const ref of elementsByLocalName(opf, "itemref")) {
    if (ref.getAttribute("linear") === "no") continue;
    const id = ref.getAttribute("idref") ?? "";
    const item = readableSpineItem(manifest, id);
    if (item) entries.push({ item, spinePath: manifest.get(id)!.href });
  }
  return entries;
}

async function inlinePictures(body: Element, chapterPath: string, archive: EpubArchive): Promise<void> {
  for (const img of elementsByLocalName(body, "img")) {
    const src = img.getAttribute("src");
    if (src !== null && !src.startsWith("data:")) {
      img.setAttribute("src", await archive.pictureUrl(resolveEpubPath(chapterPath, src)));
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
    img.setAttribute("src", await archive.pictureUrl(resolveEpubPath(chapterPath, href)));
    svg.replaceWith(img);
  }
}

// The body of an HTML chapter; an SVG chapter's drawing is put into a body of its own.
function chapterBody(item: ManifestItem, text: string): Element | undefined {
  if (!isSvgDocument(item)) return elementsByLocalName(parseXml(text, "application/xhtml+xml"), "body")[0];
  const svg = parseXml(text, "image/svg+xml").documentElement;
  if (svg.localName.toLowerCase() !== "svg") return undefined;
  const page = document.implementation.createHTMLDocument("");
  page.body.append(page.importNode(svg, true));
  return page.body;
}

async function readChapter(item: ManifestItem, archive: EpubArchive): Promise<EpubChapter | undefined> {
  const text = await archive.text(item.href);
  if (text === undefined) return undefined;
  const body = chapterBody(item, text);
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
  const path = archive.picturePath(item.href);
  if (path === undefined) return undefined;
  const type = archive.mediaType(path);
  const bytes = await archive.bytes(path);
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
  for (const { item, spinePath } of readSpine(opf, manifest)) {
    const chapter = await readChapter(item, archive);
    if (chapter && spinePath !== item.href) chapter.spineHref = spinePath;
    if (chapter) chapters.push(chapter);
  }
  const spineToc = elementsByLocalName(opf, "spine")[0]?.getAttribute("toc") ?? null;
  const titles = dublinCoreElements(opf, "title");
  const creators = dublinCoreElements(opf, "creator").filter((c) => textOf(c) !== "");
  const content: EpubContent = {
    title: titles[0] ? textOf(titles[0]) : "",
    author: creators.map(textOf).join("، "),
    chapters,
    toc: await readNavigation(archive, manifest, spineToc),
    cover: await readCover(opf, manifest, archive),
  };
  const direction = declaredDirection(opf, titles, creators);
  if (direction) content.direction = direction;
  const pageDirection = pageProgression(opf);
  if (pageDirection) content.pageDirection = pageDirection;
  return content;
}
