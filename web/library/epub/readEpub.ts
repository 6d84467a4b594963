// Reads an EPUB straight from its ZIP container: metadata, manifest, spine chapters with their
// pictures inlined as data URLs and their style sheets, navigation and cover.

import { DocumentError, invalidDocument, invalidEpub } from "../conversion/documentErrors";
import { EpubArchive } from "./epubArchive";
import { hasEncryptedContent } from "./epubEncryption";
import { readNavigation } from "./epubNavigation";
import { isSvgDocument, readableSpineItem } from "./epubFallbacks";
import { resolveEpubPath } from "./epubPaths";
import type { DeclaredDirection, TextDirection } from "../../core/records";
import type { ChapterRoot, EpubChapter, EpubContent, ManifestItem } from "./epubTypes";
import { elementsByLocalName, parseWellFormed, parseXml } from "./xml";
import { BookStyleReader } from "./bookStyles";
import { obfuscatedFiles, uniqueIdentifier } from "./fontObfuscation";

const dublinCore = "http://purl.org/dc/elements/1.1/";
const xlink = "http://www.w3.org/1999/xlink";
const xhtml = "http://www.w3.org/1999/xhtml";
const opsNs = "http://www.idpf.org/2007/ops";
const xmlNs = "http://www.w3.org/XML/1998/namespace";

interface ChapterRead {
  chapter: EpubChapter;
  /** Its style sheets, resolved and joined; empty when it has none. */
  css: string;
}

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

// Languages written right to left, by their primary subtag.
const rtlLanguages = new Set(["ar", "arc", "ckb", "dv", "fa", "he", "iw", "ks", "nqo", "ps", "sd", "syr", "ug", "ur", "yi"]);

// The declared order, else the default of the book's first language: a book that names a language
// has a direction of its own, whatever its first pages hold.
function pageProgression(opf: Document): TextDirection | undefined {
  const value = elementsByLocalName(opf, "spine")[0]?.getAttribute("page-progression-direction")?.trim().toLowerCase();
  if (value === "ltr" || value === "rtl") return value;
  const language = dublinCoreElements(opf, "language")[0]?.textContent?.trim().toLowerCase();
  if (!language) return undefined;
  const primary = language.split(/[-_]/)[0];
  return rtlLanguages.has(primary) || /-arab\b/.test(language) ? "rtl" : "ltr";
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

// A picture the page cannot draw, with no fallback it can: its place says so, by its description
// or its file name.
function unavailablePicture(img: Element, path: string): Element {
  const place = img.ownerDocument.createElementNS(xhtml, "span");
  const alt = img.getAttribute("alt")?.trim();
  const name = path.slice(path.lastIndexOf("/") + 1);
  place.setAttribute("class", "picture-unavailable");
  place.setAttribute("role", "img");
  place.textContent = alt ? `${alt} (${name})` : name;
  return place;
}

async function inlinePictures(body: Element, chapterPath: string, archive: EpubArchive): Promise<void> {
  for (const img of elementsByLocalName(body, "img")) {
    const src = img.getAttribute("src");
    if (src === null || src.startsWith("data:")) continue;
    const path = resolveEpubPath(chapterPath, src);
    if (archive.isUndrawable(path)) img.replaceWith(unavailablePicture(img, path));
    else img.setAttribute("src", await archive.pictureUrl(path));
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

// The parsed chapter and its body: an XHTML chapter must be well-formed; one declared as HTML is
// read as HTML when it is not; an SVG chapter's drawing is put into a body of its own.
function chapterBody(item: ManifestItem, text: string): { doc: Document; body: Element } | undefined {
  if (!isSvgDocument(item)) {
    const declaredHtml = /^text\/html\b/i.test(item.type) || (item.type === "" && /\.html?$/i.test(item.href));
    const doc = declaredHtml ? parseXml(text, "application/xhtml+xml") : parseWellFormed(text, "application/xhtml+xml", item.href);
    const body = elementsByLocalName(doc, "body")[0];
    return body ? { doc, body } : undefined;
  }
  const svg = parseWellFormed(text, "image/svg+xml", item.href).documentElement;
  if (svg.localName.toLowerCase() !== "svg") return undefined;
  const page = document.implementation.createHTMLDocument("");
  page.body.append(page.importNode(svg, true));
  return { doc: page, body: page.body };
}

// The class, direction and language of the chapter's root and body, for the wrapper of its pages.
function chapterRoot(doc: Document, body: Element): ChapterRoot | undefined {
  const html = doc.documentElement;
  const root: ChapterRoot = {};
  const className = body.getAttribute("class")?.trim();
  if (className) root.className = className;
  const dir = (body.getAttribute("dir") ?? html.getAttribute("dir"))?.trim().toLowerCase();
  if (dir === "ltr" || dir === "rtl" || dir === "auto") root.dir = dir;
  const lang = [body, html].map((e) => e.getAttributeNS(xmlNs, "lang") ?? e.getAttribute("xml:lang") ?? e.getAttribute("lang")).find((l) => l?.trim());
  if (lang) root.lang = lang.trim();
  return root.className || root.dir || root.lang ? root : undefined;
}

// The type attribute of the EPUB namespace, which sanitising drops, as a data attribute that the
// book's style sheets can still select.
function markEpubTypes(body: Element): void {
  for (const element of Array.from(body.getElementsByTagName("*"))) {
    const type = element.getAttributeNS(opsNs, "type") ?? element.getAttribute("epub:type");
    if (type !== null) element.setAttribute("data-epub-type", type);
  }
}

async function readChapter(item: ManifestItem, archive: EpubArchive, styles: BookStyleReader): Promise<ChapterRead | undefined> {
  const text = await archive.text(item.href);
  if (text === undefined) return undefined;
  const parsed = chapterBody(item, text);
  if (!parsed) return undefined;
  const { doc, body } = parsed;
  await inlinePictures(body, item.href, archive);
  // Ids do not survive sanitising reliably; a data attribute does, so navigation can find its target.
  for (const element of Array.from(body.querySelectorAll("[id]"))) {
    element.setAttribute("data-anchor", element.getAttribute("id") ?? "");
  }
  const css = await styles.chapterCss(doc, item.href);
  if (/\|\s*type/.test(css)) markEpubTypes(body);
  const chapter: EpubChapter = { href: item.href, html: innerHtml(body) };
  const root = chapterRoot(doc, body);
  if (root) chapter.root = root;
  return { chapter, css };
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
  const opf = parseWellFormed(opfText, "application/xml", opfPath);

  const manifest = readManifest(opf, opfPath);
  archive.useManifest(manifest);
  const styles = new BookStyleReader(archive, await obfuscatedFiles(archive), uniqueIdentifier(opf));
  const chapters: EpubChapter[] = [];
  // Chapters that share their style sheets share one numbered sheet of the book's styles.
  const sheets = new Map<string, number>();
  for (const { item, spinePath } of readSpine(opf, manifest)) {
    const read = await readChapter(item, archive, styles);
    if (!read) continue;
    const { chapter, css } = read;
    if (spinePath !== item.href) chapter.spineHref = spinePath;
    if (css.trim() !== "") {
      if (!sheets.has(css)) sheets.set(css, sheets.size);
      chapter.sheet = sheets.get(css);
    }
    chapters.push(chapter);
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
  if (sheets.size > 0) content.styles = await styles.bookStyles([...sheets.keys()]);
  const direction = declaredDirection(opf, titles, creators);
  if (direction) content.direction = direction;
  const pageDirection = pageProgression(opf);
  if (pageDirection) content.pageDirection = pageDirection;
  const language = dublinCoreElements(opf, "language")[0]?.textContent?.trim();
  if (language) content.language = language;
  return content;
}
