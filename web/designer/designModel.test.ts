// The design record: what makeDesign starts with, the card sizes, and the custom sides as drawn
// and stored.
import { describe, expect, it } from "vitest";
import { cardDimensions, cardPresets, customSide, makeDesign } from "./designModel";
import { backgroundSize } from "./backgroundImage";

describe("cardDimensions", () => {
  it.each<[string, Parameters<typeof cardDimensions>[0], [number, number]]>([
    ["portrait", { ratio: "portrait", width: 5, height: 5 }, [1080, 1350]],
    ["square", { ratio: "square", width: 5, height: 5 }, [1080, 1080]],
    ["story", { ratio: "story", width: 5, height: 5 }, [1080, 1920]],
    ["facebook", { ratio: "facebook", width: 5, height: 5 }, [1200, 630]],
    ["wide", { ratio: "wide", width: 5, height: 5 }, [1920, 1080]],
    ["custom as given", { ratio: "custom", width: 800, height: 1000 }, [800, 1000]],
    ["custom width 0 is 1080", { ratio: "custom", width: 0, height: 1350 }, [1080, 1350]],
    ["custom width 50 is 200", { ratio: "custom", width: 50, height: 1350 }, [200, 1350]],
    ["custom width 5,000 is 4,000", { ratio: "custom", width: 5000, height: 1350 }, [4000, 1350]],
    ["custom height 1,350.4 is 1,350", { ratio: "custom", width: 1080, height: 1350.4 }, [1080, 1350]],
    ["custom height 0.4 rounds to 0, so 1080", { ratio: "custom", width: 1080, height: 0.4 }, [1080, 1080]],
    ["custom NaN is 1080", { ratio: "custom", width: Number.NaN, height: Number.NaN }, [1080, 1080]],
    ["custom null from an old record is 1080", { ratio: "custom", width: null as unknown as number, height: 900 }, [1080, 900]],
    ["custom negative is 200", { ratio: "custom", width: -300, height: 900 }, [200, 900]],
  ])("%s", (_name, design, size) => {
    expect(cardDimensions(design)).toEqual(size);
  });

  it("stores what it draws: a cleared field becomes the drawn side, never NaN", () => {
    for (const typed of [Number.NaN, Number.POSITIVE_INFINITY, 0, 12, 99999]) {
      const side = customSide(typed);
      expect(Number.isFinite(side)).toBe(true);
      expect(JSON.parse(JSON.stringify({ side }))).toEqual({ side });
    }
  });
});

describe("makeDesign", () => {
  const now = new Date("2025-03-01T08:30:00.000Z");

  it("starts a quote on paper, portrait, with the source block, in UKIJ Tuz at automatic size", () => {
    const design = makeDesign("Text", "Book", "Writer", "quote", undefined, now);
    expect(design).toMatchObject({
      kind: "quote", text: "Text", title: "Book", author: "Writer",
      showSource: true, showBrand: true, frame: true, ratio: "portrait", width: 1080, height: 1350,
      background: { type: "gradient", colors: ["#f7f0e3", "#ecdfc6"], angle: 135, dim: 0.35 },
      textStyle: { font: "ukij-tuz", size: 0, color: "#3b2f22", bold: false, italic: false, align: "center", lineHeight: 1.75, shadow: false },
      accent: "#a0703f", createdAt: "2025-03-01T08:30:00.000Z", updatedAt: "2025-03-01T08:30:00.000Z",
    });
    expect(design.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect("summary" in design).toBe(false);
    expect("thumb" in design).toBe(false);
  });

  it("starts a summary on night, story-sized but 1080 × 1350 when switched to custom", () => {
    const summary = { year: 2025, books: 1, minutes: 2, longest: 3, pages: 4, days: 5 };
    const design = makeDesign("", "My reading year", "", "summary", summary, now);
    expect(design).toMatchObject({ ratio: "story", width: 1080, height: 1350, accent: "#e0a458", summary });
    expect(design.background.colors).toEqual(["#131a2a", "#243250"]);
    expect(cardDimensions(design)).toEqual([1080, 1920]);
    expect(cardDimensions({ ...design, ratio: "custom" })).toEqual([1080, 1350]);
  });

  it("gives every design its own colour list", () => {
    const first = makeDesign("", "", "");
    first.background.colors[0] = "#000000";
    expect(makeDesign("", "", "").background.colors[0]).toBe("#f7f0e3");
    expect(cardPresets[0].background.colors[0]).toBe("#f7f0e3");
  });

  it("has eight presets in order, the solid ones with two equal colours", () => {
    expect(cardPresets.map((p) => p.id)).toEqual(["paper", "night", "forest", "rose", "sea", "sunset", "ink", "snow"]);
    for (const p of cardPresets.filter((p) => p.background.type === "solid")) {
      expect(p.background.colors[0]).toBe(p.background.colors[1]);
    }
    expect(cardPresets.filter((p) => p.background.type === "solid").map((p) => p.id)).toEqual(["ink", "snow"]);
  });
});

describe("background picture size", () => {
  it.each([
    ["4,000 × 3,000 becomes 2,000 × 1,500", 4000, 3000, [2000, 1500]],
    ["800 × 600 keeps its size", 800, 600, [800, 600]],
    ["a tall picture is held by its height", 1000, 5000, [400, 2000]],
    ["exactly 2,000 keeps its size", 2000, 1000, [2000, 1000]],
    ["sides round to whole pixels", 3001, 2001, [2000, 1334]],
  ])("%s", (_name, width, height, size) => {
    expect(backgroundSize(width, height)).toEqual(size);
  });
});
