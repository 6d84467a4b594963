// Paths inside an EPUB archive: resolving references between its files and guessing picture types.

// A fixed origin lets the platform's URL parser resolve "..", "./" and "/x" against the archive
// root; the parser never climbs above the root, so no resolved path leaves the archive.
const archiveOrigin = "https://archive.invalid/";

export const epubImageTypes: Readonly<Record<string, string>> = {
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  png: "image/png",
  gif: "image/gif",
  webp: "image/webp",
  svg: "image/svg+xml",
};

/** Percent-decodes, keeping the text as it is when it holds a malformed escape. */
export function percentDecode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/** The archive path that a reference made from the file at `base` names, with its fragment when asked. */
export function resolveEpubPath(base: string, reference: string, keepFragment = false): string {
  let url: URL;
  try {
    // The base is a real path, not a URL: escape it so "#", "?" or "%" in a file name stay part of it.
    const baseUrl = archiveOrigin + base.split("/").map(encodeURIComponent).join("/");
    url = new URL(reference, baseUrl);
  } catch {
    return reference;
  }
  const path = percentDecode(url.pathname).replace(/^\/+/, "");
  return keepFragment ? path + url.hash : path;
}

/** The lower-cased extension of a path's file name, empty when it has none. */
export function extensionOf(path: string): string {
  const name = path.slice(path.lastIndexOf("/") + 1);
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
}

export function imageTypeOf(path: string): string {
  return epubImageTypes[extensionOf(path)] ?? "application/octet-stream";
}
