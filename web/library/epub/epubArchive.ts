// The archive side of EPUB reading: files by path as text, bytes or data URLs.

import JSZip from "jszip";
import { followFallbacks, isShownPictureType, itemType } from "./epubFallbacks";
import { imageTypeOf } from "./epubPaths";
import type { ManifestItem } from "./epubTypes";

/** Why a picture of the archive is not drawn; the reader says which in the picture's place. */
export type PictureRefusal = "unlisted" | "format";

type NativeBase64 = Uint8Array & { toBase64?: () => string };

// The platform's own encoder where it has one: several times faster than the archive reader's.
async function base64Of(file: JSZip.JSZipObject): Promise<string> {
  if (typeof (Uint8Array.prototype as NativeBase64).toBase64 === "function") {
    return ((await file.async("uint8array")) as NativeBase64).toBase64!();
  }
  return file.async("base64");
}

export class EpubArchive {
  private readonly dataUrls = new Map<string, Promise<string>>();
  private typesByHref = new Map<string, string>();
  private itemsByHref = new Map<string, ManifestItem>();
  private itemsById: ReadonlyMap<string, ManifestItem> = new Map();

  private constructor(private readonly zip: JSZip) {}

  /** Opens the bytes; rejects with the archive reader's error when they are no ZIP archive. */
  static async open(bytes: Uint8Array): Promise<EpubArchive> {
    return new EpubArchive(await JSZip.loadAsync(bytes));
  }

  has(path: string): boolean {
    return this.zip.file(path) !== null;
  }

  /** The file as text, or undefined when the archive has no such file. */
  async text(path: string): Promise<string | undefined> {
    return this.zip.file(path)?.async("string");
  }

  async bytes(path: string): Promise<Uint8Array | undefined> {
    return this.zip.file(path)?.async("uint8array");
  }

  useManifest(manifest: ReadonlyMap<string, ManifestItem>): void {
    this.typesByHref = new Map();
    this.itemsByHref = new Map();
    this.itemsById = manifest;
    for (const item of manifest.values()) {
      if (item.type !== "" && !this.typesByHref.has(item.href)) this.typesByHref.set(item.href, item.type);
      if (!this.itemsByHref.has(item.href)) this.itemsByHref.set(item.href, item);
    }
  }

  /**
   * The path of the picture to show for a path: the file itself when the page can draw its type,
   * else the first fallback in the manifest that it can draw and the archive holds; none otherwise,
   * and none for a file the manifest does not list, which is no part of the book.
   */
  picturePath(path: string): string | undefined {
    const item = this.itemsByHref.get(path);
    if (!item) return undefined;
    const shown = followFallbacks(item, this.itemsById, (i) => isShownPictureType(itemType(i)) && this.has(i.href));
    return shown?.href;
  }

  /**
   * Why the archive's picture at a path is not drawn: the manifest does not list it, or the page
   * can draw neither it nor a fallback of it. None when it is drawn or the archive lacks it.
   */
  pictureRefusal(path: string): PictureRefusal | undefined {
    if (!this.has(path)) return undefined;
    if (!this.itemsByHref.has(path)) return "unlisted";
    return this.picturePath(path) === undefined ? "format" : undefined;
  }

  /** A data URL of the picture to show for a path (see picturePath), or an empty text when there is none. */
  async pictureUrl(path: string): Promise<string> {
    const shown = this.picturePath(path);
    return shown === undefined ? "" : this.dataUrl(shown);
  }

  /** The manifest's media type for the path, else the type its extension suggests. */
  mediaType(path: string): string {
    return this.typesByHref.get(path) || imageTypeOf(path);
  }

  /** A data URL of the file, or an empty text when the archive has none. Each file is encoded once. */
  dataUrl(path: string): Promise<string> {
    let url = this.dataUrls.get(path);
    if (!url) {
      const file = this.zip.file(path);
      url = file ? base64Of(file).then((b64) => `data:${this.mediaType(path)};base64,${b64}`) : Promise.resolve("");
      this.dataUrls.set(path, url);
    }
    return url;
  }
}
