// The navigation of an EPUB as a flat list: the EPUB 3 navigation document, else the EPUB 2 NCX map.

import type { EpubArchive } from "./epubArchive";
import { resolveEpubPath } from "./epubPaths";
import type { EpubTocEntry, ManifestItem } from "./epubTypes";
import { childrenByLocalName, elementsByLocalName, parseXml } from "./xml";

const opsNamespace = "http://www.idpf.org/2007/ops";

function tokens(text: string | null): string[] {
  return (text ?? "").split(/\s+/).filter((t) => t !== "");
}

function epubType(element: Element): string | null {
  return element.getAttributeNS(opsNamespace, "type") ?? element.getAttribute("epub:type");
}

// A link of a picture alone, or an empty one with a title, still names its entry.
function entryLabel(label: Element): string {
  const text = (label.textContent ?? "").trim();
  if (text !== "") return text;
  const alt = elementsByLocalName(label, "img").map((img) => (img.getAttribute("alt") ?? "").trim()).find((a) => a !== "");
  if (alt) return alt;
  return (label.getAttribute("title") ?? "").trim() || (label.getAttribute("aria-label") ?? "").trim();
}

function walkNavList(list: Element, level: number, navPath: string, out: EpubTocEntry[]): void {
  for (const item of childrenByLocalName(list, "li")) {
    const label = Array.from(item.children).find((e) => ["a", "span"].includes(e.localName.toLowerCase()));
    const href = label?.getAttribute("href");
    if (label && href) {
      out.push({ title: entryLabel(label), href: resolveEpubPath(navPath, href, true), level });
    }
    const nested = childrenByLocalName(item, "ol")[0];
    if (nested) walkNavList(nested, level + 1, navPath, out);
  }
}

async function navDocumentEntries(archive: EpubArchive, manifest: ReadonlyMap<string, ManifestItem>): Promise<EpubTocEntry[]> {
  const navItem = Array.from(manifest.values()).find((item) => tokens(item.properties).includes("nav"));
  if (!navItem) return [];
  const text = await archive.text(navItem.href);
  if (text === undefined) return [];
  const navs = elementsByLocalName(parseXml(text, "application/xhtml+xml"), "nav");
  const nav = navs.find((n) => tokens(epubType(n)).includes("toc")) ?? navs[0];
  const list = nav && childrenByLocalName(nav, "ol")[0];
  const entries: EpubTocEntry[] = [];
  if (list) walkNavList(list, 0, navItem.href, entries);
  return entries;
}

function walkNavPoints(parent: Element, level: number, ncxPath: string, out: EpubTocEntry[]): void {
  for (const point of childrenByLocalName(parent, "navPoint")) {
    const title = (elementsByLocalName(point, "text")[0]?.textContent ?? "").trim();
    const target = elementsByLocalName(point, "content")[0]?.getAttribute("src");
    if (target) out.push({ title, href: resolveEpubPath(ncxPath, target, true), level });
    walkNavPoints(point, level + 1, ncxPath, out);
  }
}

async function ncxEntries(
  archive: EpubArchive,
  manifest: ReadonlyMap<string, ManifestItem>,
  spineToc: string | null,
): Promise<EpubTocEntry[]> {
  const ncxItem =
    spineToc !== null
      ? manifest.get(spineToc)
      : Array.from(manifest.values()).find((item) => item.type === "application/x-dtbncx+xml");
  if (!ncxItem) return [];
  const text = await archive.text(ncxItem.href);
  if (text === undefined) return [];
  const navMap = elementsByLocalName(parseXml(text), "navMap")[0];
  const entries: EpubTocEntry[] = [];
  if (navMap) walkNavPoints(navMap, 0, ncxItem.href, entries);
  return entries;
}

/** The navigation entries in document order, depth-first, without those that have no title. */
export async function readNavigation(
  archive: EpubArchive,
  manifest: ReadonlyMap<string, ManifestItem>,
  spineToc: string | null,
): Promise<EpubTocEntry[]> {
  const titled = (entries: EpubTocEntry[]) => entries.filter((entry) => entry.title !== "");
  const entries = titled(await navDocumentEntries(archive, manifest));
  return entries.length > 0 ? entries : titled(await ncxEntries(archive, manifest, spineToc));
}
