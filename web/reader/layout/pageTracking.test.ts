// From scroll positions to stored positions and back: page boundaries, the end of the scroll, and
// positions surviving resizes and mode changes.
import { describe, expect, it } from "vitest";
import { availableWidth, pdfPageWidth } from "./pageSize";
import { anchoredScrollTop, progressFromScroll, restoreScrollTop, slotIndexAt } from "./pageTracking";
import { pdfSlotTops } from "./slotTops";

const W = 800;
// Ten slots of 1,000 px; the stage adds 48 px below the last.
const tops = Array.from({ length: 11 }, (_, i) => i * 1000);
const reading = { mode: "continuous", tops, clientHeight: 700, scrollHeight: 10048, pageWidth: W };

describe("page from a continuous scroll", () => {
  it.each([
    ["top of the book", 0, 1, 0],
    ["6 px short of page 2 is still page 1", 994, 1, 994 / W],
    ["5 px short of page 2 counts as page 2", 995, 2, 0],
    ["exactly on page 2", 1000, 2, 0],
    ["inside page 2", 1500, 2, 500 / W],
    ["inside the last page", 9100, 10, 100 / W],
    ["the end of the scroll", 9348, 10, 348 / W],
  ])("%s", (_name, scrollTop, page, offset) => {
    const progress = progressFromScroll({ ...reading, scrollTop });
    expect(progress.page).toBe(page);
    expect(progress.offset).toBeCloseTo(offset, 10);
  });

  // The last page is 300 px high, so its top never reaches the viewport's top.
  const shortEnd = { ...reading, tops: [0, 1000, 2000, 2300], scrollHeight: 2348 };
  it.each([
    ["3 px from the end is still the page at the top", 1645, 2],
    ["2 px from the end counts as the end: the last page", 1646, 3],
    ["at the very end: the last page, at its top", 1648, 3],
  ])("%s", (_name, scrollTop, page) => {
    const progress = progressFromScroll({ ...shortEnd, scrollTop });
    expect(progress.page).toBe(page);
    if (page === 3) expect(progress.offset).toBe(0);
  });

  it("a book shorter than the viewport stays on page 1 at scroll 0", () => {
    expect(progressFromScroll({ ...reading, tops: [0, 300, 600], scrollHeight: 648, scrollTop: 0 })).toEqual({ page: 1, offset: 0 });
  });

  it("a one-page book is always page 1", () => {
    expect(progressFromScroll({ ...reading, tops: [0, 1200], scrollHeight: 1248, scrollTop: 300 }).page).toBe(1);
  });

  it("the binary search agrees with a plain scan over uneven slots", () => {
    const uneven = pdfSlotTops(60, 500, new Map([[1, 1.3], [7, 0.4], [8, 3], [30, 0.05], [31, 0.05], [59, 2]]));
    const scan = (s: number) => {
      let index = 0;
      for (let i = 0; i < uneven.length - 1; i++) if (uneven[i] <= s + 5) index = i;
      return index;
    };
    for (let s = 0; s < uneven[60]; s += 13) expect(slotIndexAt(uneven, s)).toBe(scan(s));
  });
});

describe("single and double scrolls", () => {
  it.each(["single", "double"])("%s stores the offset only", (mode) => {
    expect(progressFromScroll({ ...reading, mode, scrollTop: 400 })).toEqual({ offset: 0.5 });
  });
});

describe("restoring a position", () => {
  it.each([
    ["continuous: the slot top plus the offset", "continuous", { page: 3, offset: 0.25 }, 2200],
    ["continuous: a page without a slot counts from 0", "continuous", { page: 50, offset: 0.5 }, 400],
    ["single: the offset alone", "single", { page: 3, offset: 0.25 }, 200],
    ["double: the offset alone", "double", { page: 3, offset: 0 }, 0],
  ])("%s", (_name, mode, position, scrollTop) => {
    expect(restoreScrollTop(mode, tops, position, W)).toBe(scrollTop);
  });

  it.each([
    ["narrow window", 600],
    ["default window", 800],
    ["wide window", 1400],
  ])("a resize to a %s keeps the page and the offset in page widths", (_name, viewportWidth) => {
    const position = { page: 37, offset: 0.3 };
    const width = pdfPageWidth({ fit: "width", availableWidth: availableWidth(viewportWidth, "continuous"), viewportHeight: 700, firstAspect: 1.414, naturalWidth: 595, zoom: 1 });
    const pageTops = pdfSlotTops(100, width, new Map([[1, 1.414], [12, 0.7]]));
    const scrollTop = restoreScrollTop("continuous", pageTops, position, width);
    const back = progressFromScroll({ mode: "continuous", tops: pageTops, scrollTop, clientHeight: 700, scrollHeight: pageTops[100] + 48, pageWidth: width });
    expect(back.page).toBe(37);
    expect(back.offset).toBeCloseTo(0.3, 10);
  });

  it("switching from continuous to single keeps the page and the offset within it", () => {
    const inContinuous = progressFromScroll({ ...reading, scrollTop: 4600 });
    expect(inContinuous).toEqual({ page: 5, offset: 0.75 });
    const position = { page: inContinuous.page ?? 1, offset: inContinuous.offset };
    const singleTop = restoreScrollTop("single", tops, position, W);
    expect(progressFromScroll({ ...reading, mode: "single", scrollTop: singleTop })).toEqual({ offset: 0.75 });
  });
});

describe("slot tops that move while the reader reads", () => {
  // Pages 1 to 3 of 1,000 px; page 2 then reports that it is 200 px shorter.
  const before = [0, 1000, 2000, 3000];
  const after = [0, 1000, 1800, 2800];
  it.each([
    ["inside the page that changed: it stays where it is", 1500, 1500],
    ["inside the page below it: the page keeps its place on screen", 2300, 2100],
    ["5 px above the next page counts as on it", 1996, 1796],
    ["above every change: nothing moves", 400, 400],
  ])("%s", (_name, scrollTop, expected) => {
    expect(anchoredScrollTop(before, after, scrollTop)).toBe(expected);
  });

  it("a change of the page count moves nothing", () => {
    expect(anchoredScrollTop(before, [0, 1000, 1800], 2300)).toBe(2300);
  });

  it("the page at the top shows the same page and offset after the move", () => {
    const previous = pdfSlotTops(200, W, new Map([[1, 1.6]]));
    const measured = pdfSlotTops(200, W, new Map([[1, 1.6], [98, 1.294], [99, 1.294]]));
    const s = previous[99] + 300;
    const moved = anchoredScrollTop(previous, measured, s);
    const shown = (t: number[], top: number) => progressFromScroll({ ...reading, tops: t, scrollTop: top, scrollHeight: 1e9 });
    expect(shown(measured, moved)).toEqual(shown(previous, s));
  });
});
