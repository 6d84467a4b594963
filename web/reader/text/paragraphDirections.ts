// Each paragraph of a converted page reads in its own direction, from its first strong letter as the
// notes export and quote cards decide it: a page-wide dir="auto" gave every paragraph the first one's.
import { fieldDirection } from "../../core/rtlText";

const paragraphs = "p, h1, h2, h3, h4, h5, h6, li, dt, dd, blockquote, figcaption, caption, td, th, pre";

function declaresDirection(element: Element, page: Element): boolean {
  for (let e: Element | null = element; e && e !== page; e = e.parentElement) {
    if (e.hasAttribute("dir")) return true;
  }
  return false;
}

/**
 * Sets `dir` on the page's paragraphs that neither hold one nor sit inside an element of the book
 * that does (a Word paragraph's or a chapter's own direction stands). A paragraph without a strong
 * letter keeps the direction around it.
 */
export function directParagraphs(page: Element): void {
  const undeclared = [...page.querySelectorAll<HTMLElement>(paragraphs)].filter((p) => !declaresDirection(p, page));
  for (const paragraph of undeclared) {
    const direction = fieldDirection(paragraph.textContent ?? "");
    if (direction) paragraph.dir = direction;
  }
}
