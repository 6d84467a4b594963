// The pages the reader mounts in each mode, and the bounded rendering window of a continuous PDF.
import { describe, expect, it } from "vitest";
import { mountedPageRange, pagesInRange, placeSlots, renderWindow, type PlacedSlot } from "./mountedPages";
import { pdfSlotTops } from "./slotTops";

// 1,000 slots of exactly 1,000 px.
const uniform = Array.from({ length: 1001 }, (_, i) => i * 1000);

describe("rendering window", () => {
  it.each([
    ["at the top: the first screen and two below", 0, 700, [1, 2]],
    ["in the middle: one screen above, two below", 50000, 700, [50, 52]],
    ["a slot ending exactly one screen above is still mounted", 5700, 700, [5, 8]],
    ["a slot starting exactly two screens below is still mounted", 5000, 1000, [4, 8]],
    ["at the end", 999300, 700, [999, 1000]],
  ])("%s", (_name, scrollTop, height, [first, last]) => {
    expect(renderWindow(uniform, scrollTop, height)).toEqual({ first, last });
  });

  it("past the end of a shortened stage nothing is mounted", () => {
    expect(pagesInRange(renderWindow(uniform, 2_000_000, 700))).toEqual([]);
  });

  it("stays a handful of pages from one end of a 1,000-page book to the other", () => {
    const tops = pdfSlotTops(1000, 728, new Map([[1, 1.294]]));
    const height = 700;
    const end = tops[1000] + 48 - height;
    let widest = 0;
    for (let s = 0; s <= end; s += 97) {
      const { first, last } = renderWindow(tops, s, height);
      expect(first).toBeLessThanOrEqual(last);
      // Every page that meets the window is inside the range.
      for (const page of [first - 1, last + 1]) {
        if (page < 1 || page > 1000) continue;
        expect(tops[page] >= s - height && tops[page - 1] <= s + 2 * height).toBe(false);
      }
      widest = Math.max(widest, last - first + 1);
    }
    expect(widest).toBeLessThanOrEqual(4);
  });
});

describe("mounted pages per mode", () => {
  const base = { isPdf: true, pageCount: 7, page: 3, tops: uniform.slice(0, 8), scrollTop: 0, viewportHeight: 700 };
  it.each([
    ["single shows the current page", { mode: "single" }, [3]],
    ["double shows the current page and the next", { mode: "double" }, [3, 4]],
    ["double does not pair by odd and even pages", { mode: "double", page: 4 }, [4, 5]],
    ["double on the last page shows it alone", { mode: "double", page: 7 }, [7]],
    ["a stale page past the end shows the last page", { mode: "single", page: 12 }, [7]],
    ["continuous PDF mounts its rendering window", { mode: "continuous", scrollTop: 3000 }, [3, 4, 5]],
    ["continuous converted document mounts every page", { mode: "continuous", isPdf: false }, [1, 2, 3, 4, 5, 6, 7]],
    ["no pages mounts nothing", { mode: "continuous", pageCount: 0, tops: [0] }, []],
  ])("%s", (_name, input, pages) => {
    expect(pagesInRange(mountedPageRange({ ...base, ...input }))).toEqual(pages);
  });
});

describe("slots of a continuous PDF's window", () => {
  // [page, key] pairs, a held page marked by a third entry.
  const slots = (...pairs: (readonly [number, number] | readonly [number, number, "held"])[]): PlacedSlot[] =>
    pairs.map(([page, key, held]) => ({ page, key, held: held === "held" }));
  const none = () => true;
  const drawn = (...pages: number[]) => (page: number) => !pages.includes(page);

  it.each([
    ["the first window takes new slots", [], [1, 3], none, slots([1, 0], [2, 1], [3, 2])],
    ["a page entering takes the slot of the page that left", slots([1, 0], [2, 1], [3, 2]), [2, 4], none, slots([2, 1], [3, 2], [4, 0])],
    ["a page that began to draw keeps its slot to itself", slots([1, 0], [2, 1], [3, 2]), [2, 4], drawn(1), slots([2, 1], [3, 2], [4, 3])],
    ["a window that shrinks holds the slot of the page that left", slots([1, 0], [2, 1], [3, 2]), [2, 3], none, slots([1, 0, "held"], [2, 1], [3, 2])],
    ["the held slot goes to the next page entering", slots([1, 0, "held"], [2, 1], [3, 2]), [2, 4], none, slots([2, 1], [3, 2], [4, 0])],
    ["a held page back in the window is no longer held", slots([1, 0, "held"], [2, 1], [3, 2]), [1, 3], none, slots([1, 0], [2, 1], [3, 2])],
    ["a jump lends every slot", slots([1, 0], [2, 1], [3, 2]), [500, 502], none, slots([500, 0], [501, 1], [502, 2])],
    ["of several slots left over only one is held", slots([1, 0], [2, 1], [3, 2], [4, 3]), [4, 5], none, slots([3, 2, "held"], [4, 3], [5, 0])],
    ["a window past the end holds one slot and mounts nothing", slots([1, 0], [2, 1]), [1, 0], none, slots([2, 1, "held"])],
  ])("%s", (_name, previous, [first, last], untouched, expected) => {
    expect(placeSlots(previous, { first, last }, untouched)).toEqual(expected);
  });

  it("gives back the same slot for a page that stays as it was, and a new one for a page that changes", () => {
    const previous = slots([1, 0, "held"], [2, 1], [3, 2]);
    const placed = placeSlots(previous, { first: 1, last: 4 }, none);
    // The stage keeps the element made for a slot as long as the slot is the same.
    expect(placed[0]).not.toBe(previous[0]);
    expect(placed[1]).toBe(previous[1]);
    expect(placed[2]).toBe(previous[2]);
    expect(placeSlots(placed, { first: 1, last: 4 }, none).every((slot, i) => slot === placed[i])).toBe(true);
  });

  it("keeps every key apart and every page of the window once, along a scroll of a long book", () => {
    const tops = pdfSlotTops(1000, 728, new Map([[1, 1.294]]));
    let placed: PlacedSlot[] = [];
    let keys = 0;
    for (let s = 0; s < tops[1000] - 700; s += 613) {
      const range = renderWindow(tops, s, 700);
      placed = placeSlots(placed, range, (page) => page % 7 !== 0);
      expect(new Set(placed.map((slot) => slot.key)).size).toBe(placed.length);
      expect(placed.filter((slot) => !slot.held).map((slot) => slot.page)).toEqual(pagesInRange(range));
      expect(placed.filter((slot) => slot.held).length).toBeLessThanOrEqual(1);
      keys = Math.max(keys, ...placed.map((slot) => slot.key + 1));
    }
    // Only the pages that began to draw (every seventh here) cost new slots.
    expect(keys).toBeLessThan(1000 / 7 + 10);
  });
});
