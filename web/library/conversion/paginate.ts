// Cuts sanitised HTML into pages of about 2,200 characters without splitting any block. Only text
// lengths are counted, never rendered sizes, so the cut is the same on every screen and font size.

import { escapeHtml } from "./htmlText";
import type { Slicer } from "./slices";

/** The weight one page may reach: characters of text plus pictures. */
export const pageBudget = 2200;
/** The weight of one picture. */
export const pictureWeight = 600;
/** Containers that are taken apart when they hold more than this share of a page. */
export const containerThreshold = 0.6;
export const splittableContainers: ReadonlySet<string> = new Set([
  "div", "section", "article", "main", "header", "footer", "aside", "body", "figure",
]);

/**
 * The block nodes of a node: large containers are opened, everything else is one block. `opened`
 * hears of each container opened, whose own tag and attributes are not kept.
 */
export function* flattenBlocks(node: Node, budget: number = pageBudget, opened?: (container: Element) => void): Generator<Node> {
  if (
    node.nodeType === Node.ELEMENT_NODE &&
    splittableContainers.has((node as Element).localName) &&
    (node.textContent ?? "").length > containerThreshold * budget &&
    (node as Element).children.length > 1
  ) {
    opened?.(node as Element);
    for (const child of Array.from(node.childNodes)) yield* flattenBlocks(child, budget, opened);
    return;
  }
  yield node;
}

/** Told the anchor of an opened container and the page its first block went to. */
export type OpenedAnchor = (anchor: string, page: number) => void;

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

// Packs blocks onto pages one by one, so that a long book can be cut in slices.
export class PageCutter {
  readonly pages: string[] = [];
  private page = "";
  private weight = 0;

  // Anchors of opened containers waiting for the page of the container's first block.
  private waiting: string[] = [];

  constructor(
    private readonly budget: number,
    private readonly openedAnchor?: OpenedAnchor,
  ) {}

  private opened = (container: Element) => {
    const anchor = container.getAttribute("data-anchor");
    if (anchor !== null && this.openedAnchor) this.waiting.push(anchor);
  };

  add(child: Node): void {
    for (const block of flattenBlocks(child, this.budget, this.opened)) {
      const markup = blockMarkup(block);
      if (markup === undefined) continue;
      const pictures = pictureCount(block);
      const text = block.textContent ?? "";
      const name = block.nodeType === Node.ELEMENT_NODE ? (block as Element).localName : "";
      if (text.trim() === "" && pictures === 0 && name !== "hr" && name !== "table") continue;
      const blockWeight = text.length + pictureWeight * pictures;
      if (this.weight > 0 && this.weight + blockWeight > this.budget) {
        this.pages.push(this.page);
        this.page = "";
        this.weight = 0;
      }
      this.page += markup;
      this.weight += blockWeight;
      for (const anchor of this.waiting.splice(0)) this.openedAnchor?.(anchor, this.pages.length + 1);
    }
  }

  finish(): string[] {
    if (this.page !== "" || this.pages.length === 0) this.pages.push(this.page);
    return this.pages;
  }
}

/** Pagination of nodes already parsed (the children of a body or a fragment). */
export function paginateNodes(nodes: ArrayLike<Node>, budget: number = pageBudget): string[] {
  const cutter = new PageCutter(budget);
  for (const child of Array.from(nodes)) cutter.add(child);
  return cutter.finish();
}

/** The same pages, cut in slices that give the event loop back; `done` maps a share of the nodes to progress. */
export async function paginateNodesInSlices(
  nodes: ArrayLike<Node>,
  slicer: Slicer,
  done: (share: number) => number = (share) => share,
  openedAnchor?: OpenedAnchor,
  budget: number = pageBudget,
): Promise<string[]> {
  const cutter = new PageCutter(budget, openedAnchor);
  const children = Array.from(nodes);
  for (const [index, child] of children.entries()) {
    cutter.add(child);
    await slicer.breathe(done((index + 1) / children.length));
  }
  return cutter.finish();
}
