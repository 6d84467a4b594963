// Reading the XML files of an EPUB with the platform's DOM parser: strict for the package and the
// XHTML chapters, tolerant of malformed markup elsewhere.

import { DocumentError, invalidDocument } from "../conversion/documentErrors";

/** Parses as the given type; a document with a parser error is parsed again as HTML. */
export function parseXml(text: string, type: DOMParserSupportedType = "application/xml"): Document {
  const parser = new DOMParser();
  const doc = parser.parseFromString(text, type);
  if (type !== "text/html" && doc.getElementsByTagName("parsererror").length > 0) {
    return parser.parseFromString(text, "text/html");
  }
  return doc;
}

/**
 * Parses a document that must be well-formed XML (a package or an XHTML content document): one that
 * is not is refused with the file's name, never read half.
 */
export function parseWellFormed(text: string, type: DOMParserSupportedType, path: string): Document {
  const parser = new DOMParser();
  let doc = parser.parseFromString(text, type);
  // HTML's named characters (&nbsp;) are common in books that never declared them: they are what
  // their makers meant, so they are read as the characters they name before the text is refused.
  if (hasParserError(doc) && namedCharacter.test(text)) doc = parser.parseFromString(withNumericCharacters(text), type);
  const error = doc.getElementsByTagName("parsererror")[0];
  if (error) throw new DocumentError(invalidDocument, `${path} is not well-formed XML: ${(error.textContent ?? "").trim().slice(0, 200)}`, path);
  return doc;
}

const hasParserError = (doc: Document) => doc.getElementsByTagName("parsererror").length > 0;
const namedCharacter = /&(?!(?:amp|lt|gt|quot|apos);)[a-zA-Z][a-zA-Z0-9]{1,31};/;

function withNumericCharacters(text: string): string {
  const decoder = document.createElement("textarea");
  const known = new Map<string, string>();
  return text.replace(new RegExp(namedCharacter.source, "g"), (entity) => {
    let replacement = known.get(entity);
    if (replacement === undefined) {
      decoder.innerHTML = entity;
      const decoded = decoder.value;
      replacement = decoded === entity ? entity : Array.from(decoded, (c) => `&#${c.codePointAt(0)};`).join("");
      known.set(entity, replacement);
    }
    return replacement;
  });
}

function bareName(element: Element): string {
  // The HTML parser (the fallback) knows no namespaces: "dc:title" is its whole local name, lower-cased.
  const name = element.localName;
  const colon = name.indexOf(":");
  return colon < 0 ? name : name.slice(colon + 1);
}

function isHtmlParsed(element: Element): boolean {
  const doc = element.ownerDocument;
  return doc.contentType === "text/html";
}

function matches(element: Element, name: string): boolean {
  const local = bareName(element);
  return local === name || (isHtmlParsed(element) && local === name.toLowerCase());
}

/** Every descendant element with that local name, whatever its namespace or prefix. */
export function elementsByLocalName(root: Document | Element, name: string): Element[] {
  return Array.from(root.getElementsByTagName("*")).filter((e) => matches(e, name));
}

/** The element's child elements with that local name. */
export function childrenByLocalName(parent: Element, name: string): Element[] {
  return Array.from(parent.children).filter((e) => matches(e, name));
}
