// The virtual list's window: which rows are built for a scroll position.
import { describe, expect, it } from "vitest";
import { gridLayout, listLayout, virtualWindow } from "./virtualList";

describe("virtual list window", () => {
  it.each([
    ["1,000 books at the top build rows 0 to 7", 1000, 0, 600, listLayout, { firstRow: 0, endRow: 8, start: 0, end: 8, offsetTop: 0 }],
    ["scrolled to 12,400 px builds rows 97 to 107", 1000, 12400, 600, listLayout, { firstRow: 97, endRow: 108, start: 97, end: 108, offsetTop: 12028 }],
    ["the end is bounded by the rows", 1000, 124 * 1000 - 600, 600, listLayout, { firstRow: 992, endRow: 1000, start: 992, end: 1000 }],
    ["a short list builds all of it", 3, 0, 600, listLayout, { firstRow: 0, endRow: 3, start: 0, end: 3 }],
    ["no books", 0, 0, 600, listLayout, { firstRow: 0, endRow: 0, start: 0, end: 0 }],
    ["grid rows hold two books", 1000, 0, 600, gridLayout, { firstRow: 0, endRow: 6, start: 0, end: 12 }],
    ["grid scrolled", 1000, 2300, 600, gridLayout, { firstRow: 7, endRow: 16, start: 14, end: 32, offsetTop: 1610 }],
    ["an odd count leaves the last grid row half full", 5, 0, 600, gridLayout, { firstRow: 0, endRow: 3, start: 0, end: 5 }],
    ["a stale scroll past a shortened list builds nothing", 4, 50000, 600, listLayout, { firstRow: 4, endRow: 4, start: 4, end: 4 }],
    ["a row boundary exactly at the viewport end", 1000, 0, 620, listLayout, { firstRow: 0, endRow: 8 }],
  ])("%s", (_name, count, scrollTop, height, layout, expected) => {
    expect(virtualWindow(count, scrollTop, height, layout)).toMatchObject(expected);
  });

  it.each([
    [1000, listLayout, 124000],
    [1001, gridLayout, 501 * 230],
    [0, gridLayout, 0],
  ])("%i books make a spacer of their rows' height", (count, layout, height) => {
    expect(virtualWindow(count, 0, 600, layout).totalHeight).toBe(height);
  });
});
