// Where the pages of a converted book stand in continuous mode. Only the pages of the rendering
// window are mounted; the others are stood in for by spacers of their last measured height, or of an
// estimate from their text length until they have been shown, so a long book costs the work of the
// few pages on screen. Slot tops come from the mounted slots' places and the spacers' known heights.
import { stageTopPadding, type SlotTops } from "../layout/slotTops";

// Each slot stands 24 px below the one before it; its label is 28 px high.
export const slotGap = stageTopPadding;
const labelHeight = 28;
// The page's padding above and below and its border, as the style sheet draws it.
const pageFrame = 44 * 2 + 2;
// What one picture adds to a page's weight, as the pagination counts it.
const pictureWeight = 600;

/** The weight of each page: its characters outside tags, and 600 per picture. */
export function pageWeights(pages: readonly string[]): number[] {
  return pages.map((html) => {
    const pictures = html.match(/<img\b/gi)?.length ?? 0;
    return html.replace(/<[^>]*>/g, "").length + pictures * pictureWeight;
  });
}

export interface TextLayout {
  pageWidth: number;
  fontSize: number;
  lineHeight: number;
}

/** The slot height of a page of this weight, before any page of the layout has been measured. */
export function estimatedSlotHeight(weight: number, layout: TextLayout): number {
  const textWidth = Math.max(50, layout.pageWidth - 104);
  // An average letter is about half as wide as the text is high.
  const lines = Math.ceil((weight * layout.fontSize * 0.5) / textWidth);
  return pageFrame + labelHeight + lines * layout.fontSize * layout.lineHeight;
}

/**
 * Measured slot heights of one layout (page width, text size, font, line spacing); a new layout
 * forgets them, since every page reflows.
 */
export class SlotHeights {
  private layoutKey = "";
  private readonly measured = new Map<number, number>();
  private weights: readonly number[] = [];
  private current: Float64Array | null = null;

  /**
   * The height of every page's slot in this layout (index 0 is page 1): the same list until the
   * layout, the pages or a measurement change it, so a page turn does not go over the whole book.
   */
  heights(layoutKey: string, layout: TextLayout, weights: readonly number[]): Float64Array {
    if (layoutKey !== this.layoutKey) {
      this.layoutKey = layoutKey;
      this.measured.clear();
      this.current = null;
    }
    if (this.current && this.weights === weights) return this.current;
    const heights = new Float64Array(weights.length);
    for (let i = 0; i < weights.length; i++) heights[i] = this.measured.get(i + 1) ?? estimatedSlotHeight(weights[i], layout);
    this.weights = weights;
    this.current = heights;
    return heights;
  }

  /** Records the height of a mounted page's slot; answers whether it changed. */
  record(layoutKey: string, page: number, height: number): boolean {
    if (layoutKey !== this.layoutKey || height <= 0) return false;
    if (this.measured.get(page) === height) return false;
    this.measured.set(page, height);
    // The next list is made anew; the one drawn stays as it was drawn.
    this.current = null;
    return true;
  }
}

/** The height of a spacer standing in for the pages first..last (1-based, both included). */
export function spacerHeight(heights: ArrayLike<number>, first: number, last: number): number {
  let sum = 0;
  for (let page = first; page <= last; page++) sum += slotGap + heights[page - 1];
  return sum;
}

/**
 * Slot tops of a continuous converted book: T[i − 1] for page i, from each mounted slot's offset in
 * the stage and, inside a spacer, from the spacer's offset and the heights it was drawn with; T[N] is
 * the stage's scroll height. The list is made again only when one of these changed, so a scroll
 * event costs the few mounted slots, not the book.
 */
export class TextSlotTops {
  private heights: ArrayLike<number> | null = null;
  private seen: number[] = [];
  private tops: SlotTops = [0];

  of(stage: HTMLElement, heights: ArrayLike<number>): SlotTops {
    const seen = [stage.scrollHeight];
    for (const child of stage.children) seen.push((child as HTMLElement).offsetTop, Number((child as HTMLElement).dataset.slot ?? -(child as HTMLElement).dataset.first!));
    if (heights === this.heights && seen.length === this.seen.length && seen.every((value, i) => value === this.seen[i])) return this.tops;
    this.heights = heights;
    this.seen = seen;
    this.tops = textSlotTops(stage, heights);
    return this.tops;
  }
}

export function textSlotTops(stage: HTMLElement, heights: ArrayLike<number>): SlotTops {
  const count = heights.length;
  const tops = new Array<number>(count + 1).fill(0);
  for (const child of stage.children) {
    const element = child as HTMLElement;
    if (element.dataset.slot) {
      tops[Number(element.dataset.slot) - 1] = Math.max(0, element.offsetTop - slotGap);
    } else if (element.dataset.first) {
      let y = element.offsetTop;
      for (let page = Number(element.dataset.first); page <= Number(element.dataset.last); page++) {
        tops[page - 1] = Math.max(0, y);
        y += slotGap + heights[page - 1];
      }
    }
  }
  tops[count] = stage.scrollHeight;
  return tops;
}
