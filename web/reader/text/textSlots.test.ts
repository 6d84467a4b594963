// @vitest-environment jsdom
// Spacers of a long converted book: page weights from their text and pictures, estimated and
// measured slot heights per layout, and the height a spacer stands for.
import { describe, expect, it } from "vitest";
import { estimatedSlotHeight, pageWeights, SlotHeights, spacerHeight, TextSlotTops } from "./textSlots";

const layout = { pageWidth: 760, fontSize: 17, lineHeight: 2 };

describe("slot heights of pages not mounted", () => {
  it("weighs a page by its characters outside tags and 600 per picture", () => {
    expect(pageWeights(["<p>abc</p><p>de</p>", '<p><img src="data:x"> x</p><IMG alt="">', ""])).toEqual([5, 1202, 0]);
  });

  it("estimates longer pages, wider lines and larger text as a page would lay out", () => {
    const base = estimatedSlotHeight(2200, layout);
    expect(estimatedSlotHeight(1100, layout)).toBeLessThan(base);
    expect(estimatedSlotHeight(2200, { ...layout, pageWidth: 980 })).toBeLessThan(base);
    expect(estimatedSlotHeight(2200, { ...layout, fontSize: 20 })).toBeGreaterThan(base);
    expect(estimatedSlotHeight(2200, { ...layout, lineHeight: 2.6 })).toBeGreaterThan(base);
  });

  it("uses a page's measured height until the layout changes", () => {
    const heights = new SlotHeights();
    const weights = [2200, 2200, 300];
    const estimate = heights.heights("a", layout, weights);
    expect(heights.record("a", 2, 1234)).toBe(true);
    expect(heights.record("a", 2, 1234)).toBe(false);
    // A measurement made for an older layout is not kept.
    expect(heights.record("old", 1, 99)).toBe(false);
    expect(Array.from(heights.heights("a", layout, weights))).toEqual([estimate[0], 1234, estimate[2]]);
    expect(Array.from(heights.heights("b", layout, weights))).toEqual(Array.from(estimate));
  });

  it("makes a spacer as high as its pages with the 24 px gap above each", () => {
    expect(spacerHeight([100, 200, 300, 400], 2, 3)).toBe(24 + 200 + 24 + 300);
    expect(spacerHeight([100], 2, 1)).toBe(0);
  });
});

describe("slot tops of a continuous converted book", () => {
  // jsdom lays nothing out: each child's offset and the stage's height are set by hand.
  function stage(children: { attributes: Record<string, string>; top: number }[], scrollHeight: number): HTMLElement {
    const element = document.createElement("div");
    for (const { attributes, top } of children) {
      const child = document.createElement("div");
      for (const [name, value] of Object.entries(attributes)) child.setAttribute(name, value);
      Object.defineProperty(child, "offsetTop", { get: () => top, configurable: true });
      element.append(child);
    }
    Object.defineProperty(element, "scrollHeight", { get: () => scrollHeight, configurable: true });
    return element;
  }

  it("places spacer pages by their heights and mounted pages by their offsets", () => {
    const heights = [100, 200, 300, 400];
    const element = stage(
      [
        { attributes: { "data-first": "1", "data-last": "2" }, top: 24 },
        { attributes: { "data-slot": "3" }, top: 400 },
        { attributes: { "data-first": "4", "data-last": "4" }, top: 724 },
      ],
      1200,
    );
    expect(new TextSlotTops().of(element, heights)).toEqual([24, 148, 376, 724, 1200]);
  });

  it("gives the same list back until a slot moves or the heights change", () => {
    const heights = [100, 200];
    const tops = new TextSlotTops();
    const slotAt = (top: number) => stage([{ attributes: { "data-slot": "1" }, top: 24 }, { attributes: { "data-slot": "2" }, top }], 400);
    const first = tops.of(slotAt(148), heights);
    expect(tops.of(slotAt(148), heights)).toBe(first);
    expect(tops.of(slotAt(160), heights)).toEqual([0, 136, 400]);
    const moved = tops.of(slotAt(160), heights);
    expect(tops.of(slotAt(160), [100, 250])).not.toBe(moved);
  });
});
