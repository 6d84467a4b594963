// The archive side of a book's styling: the style sheets each chapter links or holds, with their
// @import rules inlined, pictures made into data URLs and fonts read (obfuscation undone); then one
// sheet for the whole book, each chapter's rules kept to the pages of that chapter.

import type { BookFont, BookStyles } from "../conversion/documentTypes";
import { bookFamilyName, droppedUrl, fontFaces, fontReference, inlineStyleRule, scopeStyleSheet, stripComments } from "./bookCss";
import type { EpubArchive } from "./epubArchive";
import { resolveEpubPath } from "./epubPaths";
import { deobfuscateFont } from "./fontObfuscation";

const fontExtensions = new Set(["ttf", "otf", "woff", "woff2"]);
const maxImportDepth = 4;

/** The class every chapter's wrapper carries; with its sheet number it is the scope of the chapter's rules. */
export const bookBodyClass = "varek-book-body";
export const sheetScope = (sheet: number) => `.${bookBodyClass}[data-book-sheet="${sheet}"]`;
/** The attribute that stands for an element's style attribute: the number of its rule in the book's styles. */
export const inlineStyleAttribute = "data-book-style";

const isFont = (path: string, type: string) => /font|opentype|truetype|woff/i.test(type) || fontExtensions.has(path.slice(path.lastIndexOf(".") + 1).toLowerCase());
const leavesArchive = (reference: string) => /^[a-z][a-z0-9+.-]*:|^[/\\]{2}/i.test(reference.trim());

export class BookStyleReader {
  private readonly sheets = new Map<string, Promise<string>>();
  private readonly fontPaths: string[] = [];
  // Each distinct style attribute once, by its resolved text; the body's apart, as it keeps the reader's font.
  private readonly inlineStyles = new Map<string, { id: number; css: string; isBody: boolean }>();

  constructor(
    private readonly archive: EpubArchive,
    private readonly obfuscated: ReadonlyMap<string, string>,
    private readonly identifier: string,
  ) {}

  /** The chapter's style sheets in document order, resolved and joined; empty when it has none. */
  async chapterCss(doc: Document, chapterPath: string): Promise<string> {
    const parts: string[] = [];
    for (const element of styleElements(doc)) {
      if (element.localName.toLowerCase() === "style") {
        const type = (element.getAttribute("type") ?? "text/css").trim().toLowerCase();
        if (type === "text/css" || type === "") parts.push(await this.resolve(element.textContent ?? "", chapterPath, 0));
        continue;
      }
      const rel = (element.getAttribute("rel") ?? "").toLowerCase().split(/\s+/);
      const href = element.getAttribute("href");
      if (!rel.includes("stylesheet") || rel.includes("alternate") || !href || leavesArchive(href)) continue;
      parts.push(await this.sheet(resolveEpubPath(chapterPath, href), 0));
    }
    return parts.join("\n");
  }

  private sheet(path: string, depth: number): Promise<string> {
    let sheet = this.sheets.get(path);
    if (!sheet) {
      sheet = this.archive.text(path).then((text) => (text === undefined ? "" : this.resolve(text, path, depth)));
      this.sheets.set(path, sheet);
    }
    return sheet;
  }

  /**
   * Takes every style attribute of the chapter out of its markup (the page policy would refuse it)
   * into a rule of the book's styles, marking the element with the rule's number; the root's style
   * goes to the body, whose pages' wrapper carries it. Whether the chapter had any.
   */
  async carryInlineStyles(doc: Document, body: Element, chapterPath: string): Promise<boolean> {
    const root = doc.documentElement;
    const rootStyle = root !== body && root.hasAttribute("style") ? `${root.getAttribute("style")};` : "";
    root.removeAttribute("style");
    if (rootStyle !== "") body.setAttribute("style", rootStyle + (body.getAttribute("style") ?? ""));
    let carried = false;
    for (const element of [body, ...Array.from(body.querySelectorAll("[style]"))]) {
      const style = element.getAttribute("style");
      if (style === null) continue;
      element.removeAttribute("style");
      carried = true;
      const isBody = element === body;
      const css = await this.resolveUrls(stripComments(style), chapterPath);
      const key = `${isBody ? "body" : "element"}:${css}`;
      let entry = this.inlineStyles.get(key);
      if (!entry) {
        entry = { id: this.inlineStyles.size, css, isBody };
        this.inlineStyles.set(key, entry);
      }
      element.setAttribute(inlineStyleAttribute, String(entry.id));
    }
    return carried;
  }

  /** Whether some chapter had style attributes, which the book's styles carry. */
  get hasInlineStyles(): boolean {
    return this.inlineStyles.size > 0;
  }

  // Every reference made absolute to the book: imports inlined, pictures as data URLs, fonts as
  // numbered references to their files, anything else dropped.
  private async resolve(css: string, sheetPath: string, depth: number): Promise<string> {
    let text = stripComments(css);
    const imports = [...text.matchAll(/@import\s+(?:url\(\s*)?(['"]?)([^'")\s;]+)\1\s*\)?\s*([^;]*);/gi)];
    for (const match of imports) {
      const imported = depth < maxImportDepth && !leavesArchive(match[2]) ? await this.sheet(resolveEpubPath(sheetPath, match[2]), depth + 1) : "";
      const media = match[3].trim();
      text = text.replace(match[0], () => (media ? `@media ${media} { ${imported} }` : imported));
    }
    return this.resolveUrls(text, sheetPath);
  }

  private async resolveUrls(text: string, sheetPath: string): Promise<string> {
    const urls = new Map<string, string>();
    for (const match of text.matchAll(/url\(\s*(['"]?)([^'")]*)\1\s*\)/gi)) {
      if (urls.has(match[0])) continue;
      urls.set(match[0], await this.reference(match[2].trim(), sheetPath));
    }
    return text.replace(/url\(\s*(['"]?)([^'")]*)\1\s*\)/gi, (whole) => urls.get(whole) ?? droppedUrl);
  }

  private async reference(reference: string, sheetPath: string): Promise<string> {
    if (reference.startsWith("#")) return `url("${reference}")`;
    if (/^data:image\//i.test(reference)) return `url("${reference}")`;
    if (reference === "" || leavesArchive(reference)) return droppedUrl;
    const path = resolveEpubPath(sheetPath, reference);
    if (this.archive.has(path) && isFont(path, this.archive.mediaType(path))) {
      let index = this.fontPaths.indexOf(path);
      if (index < 0) index = this.fontPaths.push(path) - 1;
      return `url("${fontReference}${index}")`;
    }
    const picture = await this.archive.pictureUrl(path);
    return picture === "" ? droppedUrl : `url("${picture}")`;
  }

  /** One sheet for the book from each distinct chapter sheet (numbered in order) and the fonts they define. */
  async bookStyles(sheets: readonly string[]): Promise<BookStyles> {
    const faces = sheets.flatMap(fontFaces);
    const families = new Map<string, string>();
    for (const face of faces) if (!families.has(face.family)) families.set(face.family, bookFamilyName(families.size));
    const fonts: BookFont[] = [];
    for (const face of faces) {
      const path = this.fontPaths[face.source];
      const bytes = path === undefined ? undefined : await this.archive.bytes(path);
      if (!bytes) continue;
      const algorithm = this.obfuscated.get(path);
      const clear = algorithm ? await deobfuscateFont(bytes, algorithm, this.identifier) : bytes;
      fonts.push({ family: families.get(face.family)!, bytes: clear, descriptors: face.descriptors });
    }
    const css = [
      ...sheets.map((sheet, i) => scopeStyleSheet(sheet, sheetScope(i), families)),
      // After the sheets, so that a style attribute wins where its weight ties.
      ...Array.from(this.inlineStyles.values(), ({ id, css, isBody }) => {
        const element = `[${inlineStyleAttribute}="${id}"]`;
        return inlineStyleRule(isBody ? `.${bookBodyClass}${element}` : `.${bookBodyClass} ${element}`, css, families, isBody);
      }),
    ]
      .filter((rule) => rule !== "")
      .join("\n");
    return { css, fonts };
  }
}

// The style sheets a chapter links and holds: those in its head, in order, then any in its body.
function styleElements(doc: Document): Element[] {
  const root = doc.documentElement;
  const head = Array.from(root?.children ?? []).find((e) => e.localName.toLowerCase() === "head");
  const inHead = head ? Array.from(head.children).filter((e) => /^(link|style)$/i.test(e.localName)) : [];
  const body = Array.from(root?.children ?? []).find((e) => e.localName.toLowerCase() === "body");
  return [...inHead, ...(body ? Array.from(body.getElementsByTagName("style")) : [])];
}
