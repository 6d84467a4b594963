// Manifest fallbacks: a spine item or picture of a type the reader cannot show gives way to the item
// its fallback attribute names, and that one to its own, until one can be shown. A chain that comes
// back to an item already tried ends there.

import { extensionOf, imageTypeOf } from "./epubPaths";
import type { ManifestItem } from "./epubTypes";

const chapterExtensions = new Set(["htm", "html", "xhtm", "xhtml"]);

// Picture types every web engine draws, with the aliases books use for them.
const shownPictureTypes = new Set([
  "image/jpeg", "image/jpg", "image/pjpeg", "image/png", "image/x-png", "image/gif", "image/webp",
  "image/svg+xml", "image/avif", "image/bmp", "image/x-ms-bmp", "image/x-icon", "image/vnd.microsoft.icon",
]);

const baseType = (type: string) => type.split(";")[0].trim().toLowerCase();

export function isSvgDocument(item: ManifestItem): boolean {
  return item.type === "" ? extensionOf(item.href) === "svg" : baseType(item.type) === "image/svg+xml";
}

function isHtmlDocument(item: ManifestItem): boolean {
  return item.type.includes("html") || chapterExtensions.has(extensionOf(item.href));
}

/** Whether the media type is a picture that the page can draw. */
export function isShownPictureType(type: string): boolean {
  return shownPictureTypes.has(baseType(type));
}

/** The first item of the fallback chain that passes, from the item itself; none when the chain ends or loops. */
export function followFallbacks(
  first: ManifestItem | undefined,
  byId: ReadonlyMap<string, ManifestItem>,
  passes: (item: ManifestItem) => boolean,
): ManifestItem | undefined {
  const tried = new Set<ManifestItem>();
  for (let item = first; item !== undefined && !tried.has(item); item = item.fallback === "" ? undefined : byId.get(item.fallback)) {
    if (passes(item)) return item;
    tried.add(item);
  }
  return undefined;
}

const isReadable = (item: ManifestItem) => isHtmlDocument(item) || isSvgDocument(item);
const isScripted = (item: ManifestItem) => item.properties.split(/\s+/).includes("scripted");

/**
 * The spine item with that id, or the fallback that stands in for it: an HTML or SVG document, one
 * without scripts where the chain offers one, since the reader runs none.
 */
export function readableSpineItem(manifest: ReadonlyMap<string, ManifestItem>, id: string): ManifestItem | undefined {
  const first = manifest.get(id);
  return followFallbacks(first, manifest, (item) => isReadable(item) && !isScripted(item)) ?? followFallbacks(first, manifest, isReadable);
}

/** The media type of a manifest item: its own, else the one its extension suggests. */
export function itemType(item: ManifestItem): string {
  return item.type || imageTypeOf(item.href);
}
