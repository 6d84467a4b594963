// Cleans HTML made from imported documents: no script, style sheet, inline style, form control or
// frame survives, and nothing in it may reach outside the book (remote pictures, remote links).

import DOMPurify, { type DOMPurify as Purifier } from "dompurify";

// MathML that formulas need to draw: empty script places (none), alternate content (semantics
// with its annotations, which MathML keeps hidden) and maction, shown as its selected child.
const sanitizeSettings = {
  FORBID_TAGS: ["style", "form", "input", "button", "iframe", "link", "meta"],
  FORBID_ATTR: ["style"],
  ADD_TAGS: ["none", "semantics", "annotation", "maction"],
  ADD_ATTR: ["actiontype"],
};

// Attributes whose value the page would fetch or follow.
const urlAttributes = new Set(["src", "srcset", "poster", "background", "href", "xlink:href", "action", "formaction", "data"]);
const linkTags = new Set(["a", "area"]);
const svgNamespace = "http://www.w3.org/2000/svg";
const mathNamespace = "http://www.w3.org/1998/Math/MathML";

let purifier: Purifier | undefined;

// Browsers ignore ASCII white space and control characters inside a URL, so "java\nscript:" and
// " https:" are read as a scheme. Only the start decides; data URLs can be megabytes long.
function compact(value: string, length = 64): string {
  let out = "";
  for (let i = 0; i < value.length && out.length < length; i++) {
    const code = value.charCodeAt(i);
    if (code > 0x20 && (code < 0x7f || code > 0x9f)) out += value[i];
  }
  return out;
}

/** Whether a URL value points outside the document: any scheme (but data: for a picture) or "//host". */
function leavesBook(value: string, allowData: boolean): boolean {
  const url = compact(value);
  if (/^[/\\]{2}/.test(url)) return true;
  const scheme = /^([a-z][a-z0-9+.-]*):/i.exec(url);
  if (!scheme) return false;
  return !(allowData && scheme[1].toLowerCase() === "data");
}

// CSS references in SVG presentation attributes (fill="url(...)") may name another document.
function hasExternalCssUrl(value: string): boolean {
  return /url\s*\(\s*['"]?\s*(?!#)/i.test(value);
}

function makePurifier(): Purifier {
  const instance = DOMPurify(window);
  // The page never reaches the network: every document is local, so a reference to anything
  // outside it is a tracker or a way out of the reader. In the desktop host the page policy
  // blocks remote pictures too; the plain-browser build has no such policy.
  instance.addHook("uponSanitizeAttribute", (node, data) => {
    const name = data.attrName.toLowerCase();
    const value = data.attrValue;
    if (node.namespaceURI === svgNamespace && hasExternalCssUrl(value)) {
      data.keepAttr = false;
      return;
    }
    if (!urlAttributes.has(name)) return;
    // A formula is never a link.
    if (node.namespaceURI === mathNamespace) {
      data.keepAttr = false;
      return;
    }
    const isLink = linkTags.has(node.nodeName.toLowerCase()) || name === "xlink:href";
    if (name === "srcset") {
      // Candidates are separated by commas, which data URLs contain too: keep only plain relative lists.
      if (/[:\\]|\/\//.test(compact(value, value.length))) data.keepAttr = false;
      return;
    }
    if (leavesBook(value, !isLink)) data.keepAttr = false;
  });
  return instance;
}

// The sanitiser keeps what it removed until its next call, and those nodes hold the whole parsed
// document alive: tens of megabytes after a big book.
function forgetRemoved(instance: Purifier): void {
  instance.removed = [];
}

export function sanitizeHtml(html: string): string {
  purifier ??= makePurifier();
  const clean = purifier.sanitize(html, sanitizeSettings);
  forgetRemoved(purifier);
  return clean;
}

/**
 * The same cleaning, answered as nodes of an inert document instead of text, so that pagination
 * need not parse the whole book a second time.
 */
export function sanitizeToNodes(html: string): DocumentFragment {
  purifier ??= makePurifier();
  const nodes = purifier.sanitize(html, { ...sanitizeSettings, RETURN_DOM_FRAGMENT: true }) ?? new DocumentFragment();
  forgetRemoved(purifier);
  return nodes;
}
