// Cuts sanitised HTML into pages of about 2,200 characters without splitting any block. Only text
// lengths are counted, never rendered sizes, so the cut is the same on every screen and font size.

import { escapeHtml } from "./htmlText";

/** The weight one page may reach: characters of text plus pictures. */
export const pageBudget = 2200;
/** The weight of one picture. */
export const pictureWeight = 600;
/** Containers that are taken apart when they hold more than this share of a page. */
export const containerThreshold = 0.6;
export const splittableContainers: ReadonlySet<string> = new Set([
  "div", "section", "article", "main", "header", "footer", "aside", "body", "figure",
]);

/** The block nodes of a node: large containers are opened, everything else is one block. */
export function* flattenBlocks(node: Node, budget: number = pageBudget): Generator<Node> {
  if (
    node.nodeType === Node.ELEMENT_NODE &&
    splittableContainers.has((node as Element).localName) &&
    (node.textContent ?? "").length > containerThreshold * budget &&
    (node as Element).children.length > 1
  ) {
    for (const child of Array.from(node.childNodes)) yield* flattenBlocks(child, budget);
    return;
  }
  yield node;
}

// Pictures and drawings (inline SVG, counted once however deeply its parts nest) weigh the same.
function pictureCount(node: Node): number {
  if (node.nodeType !== Node.ELEMENT_NODE) return 0;
  const element = node as Element;
  if (element.localName === "img" || element.localName === "svg") return 1;
  const outermost = Array.from(element.getElementsByTagName("svg")).filter((svg) => !svg.parentElement?.closest("svg"));
  return element.getElementsByTagName("img").length + outermost.length;
}

function blockMarkup(node: Node): string | undefined {
  if (node.nodeType === Node.ELEMENT_NODE) return (node as Element).outerHTML;
  if (node.nodeType === Node.TEXT_NODE) return `<p>${escapeHtml(node.textContent ?? "")}</p>`;
  // Comments and processing instructions show nothing.
  return undefined;
}

export function paginateHtml(html: string, budget: number = pageBudget): string[] {
  const body = new DOMParser().parseFromString(`<body>${html}</body>`, "text/html").body;
  return paginateNodes(body.childNodes, budget);
}

/** Pagination of nodes already parsed (the children of a body or a fragment). */
export function paginateNodes(nodes: ArrayLike<Node>, budget: number = pageBudget): string[] {
  const pages: string[] = [];
  let page = "";
  let weight = 0;
  for (const child of Array.from(nodes)) {
    for (const block of flattenBlocks(child, budget)) {
      const markup = blockMarkup(block);
      if (markup === undefined) continue;
      const pictures = pictureCount(block);
      const text = block.textContent ?? "";
      const name = block.nodeType === Node.ELEMENT_NODE ? (block as Element).localName : "";
      if (text.trim() === "" && pictures === 0 && name !== "hr" && name !== "table") continue;
      const blockWeight = text.length + pictureWeight * pictures;
      if (weight > 0 && weight + blockWeight > budget) {
        pages.push(page);
        page = "";
        weight = 0;
      }
      page += markup;
      weight += blockWeight;
    }
  }
  if (page !== "" || pages.length === 0) pages.push(page);
  return pages;
}
