// Where each page's slot starts. T[i - 1] is the top of page i's slot and T[N] the end; PDF slot
// tops are computed from the page aspects so that any page's position is known before it renders.
import { defaultPageAspect, pageGap } from "./pageSize";

export type SlotTops = readonly number[];

// 24 px above the first slot, 48 px below the last.
export const stageTopPadding = 24;
export const stageBottomPadding = 48;

export function firstPageAspect(aspects: ReadonlyMap<number, number>): number {
  return aspects.get(1) ?? defaultPageAspect;
}

// Pages not yet measured take page 1's aspect (or the default until page 1 is known).
export function pdfSlotTops(pageCount: number, pageWidth: number, aspects: ReadonlyMap<number, number>): number[] {
  const fallback = firstPageAspect(aspects);
  const tops = new Array<number>(Math.max(0, pageCount) + 1);
  tops[0] = 0;
  for (let page = 1; page <= pageCount; page++) {
    tops[page] = tops[page - 1] + pageWidth * (aspects.get(page) ?? fallback) + pageGap;
  }
  return tops;
}

// Converted pages are measured: each slot's offset from the top of the text stage, less the
// stage's top padding, then the stage's scroll height as the end.
export function measuredSlotTops(slotOffsets: readonly number[], stageScrollHeight: number): number[] {
  return [...slotOffsets.map((offset) => Math.max(0, offset - stageTopPadding)), stageScrollHeight];
}

// Top of page p's slot inside the continuous stage (it is placed absolutely).
export function slotPlacementTop(tops: SlotTops, page: number): number {
  return (tops[page - 1] ?? 0) + stageTopPadding;
}

export function continuousStageSize(
  tops: SlotTops,
  pageWidth: number,
  viewportWidth: number,
): { width: number; height: number } {
  return {
    width: Math.max(viewportWidth, pageWidth + 72),
    height: (tops[tops.length - 1] ?? 0) + stageBottomPadding,
  };
}

// Single and double pages sit in normal flow; the stage is at least the viewport's width.
export function pagedStageWidth(viewportWidth: number, pageWidth: number, step: number): number {
  return Math.max(viewportWidth, pageWidth * step + 88);
}
