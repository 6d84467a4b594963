// Each paragraph of a converted page reads in its own direction, from its first strong letter as the
// notes export and quote cards decide it: a page-wide dir="auto" gave every paragraph the first one's.
import { fieldDirection } from "../../core/rtlText";

const paragraphs = "p, h1, h2, h3, h4, h5, h6, li, dt, dd, blockquote, figcaption, caption, td, th, pre";
// Marks a direction read here, not the book's, so that reading the page again gives the same.
const readHere = "data-dir-read";

// The book's own direction on an element, not one read here.
const holdsDirection = (element: Element) => element.hasAttribute("dir") && !element.hasAttribute(readHere);

function declaresDirection(element: Element, page: Element): boolean {
  for (let e: Element | null = element; e && e !== page; e = e.parentElement) {
    if (holdsDirection(e)) return true;
  }
  return false;
}

// What the page's dir="auto" finds: the first strong letter outside the elements that hold a
// direction of their own (and outside what is never read).
function autoDirection(page: Element): "rtl" | "ltr" | undefined {
  const walker = page.ownerDocument.createTreeWalker(page, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
    acceptNode: (node) =>
      node.nodeType === Node.TEXT_NODE
        ? NodeFilter.FILTER_ACCEPT
        : holdsDirection(node as Element) || /^(SCRIPT|STYLE|TEXTAREA|BDI)$/.test(node.nodeName)
          ? NodeFilter.FILTER_REJECT
          : NodeFilter.FILTER_SKIP,
  });
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const direction = fieldDirection(node.nodeValue ?? "");
    if (direction) return direction;
  }
  return undefined;
}

/**
 * Sets `dir` on the page's paragraphs that neither hold one nor sit inside an element of the book
 * that does (a Word paragraph's or a chapter's own direction stands). A paragraph without a strong
 * letter takes the page's first one, and the page itself keeps that direction: its dir="auto" skips
 * the paragraphs that have a dir, so it would no longer find that letter.
 */
export function directParagraphs(page: Element): void {
  const undeclared = [...page.querySelectorAll<HTMLElement>(paragraphs)].filter((p) => !declaresDirection(p, page));
  // The page keeps the direction its dir="auto" found before its paragraphs held one of their own.
  page.removeAttribute("dir");
  const pageDirection = autoDirection(page);
  page.setAttribute("dir", pageDirection ?? "auto");
  for (const paragraph of undeclared) {
    const direction = fieldDirection(paragraph.textContent ?? "") ?? pageDirection;
    if (!direction) continue;
    paragraph.dir = direction;
    paragraph.setAttribute(readHere, "");
  }
}
