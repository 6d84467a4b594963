// Selection rectangles and dragged areas as fractions of the page box.
import { describe, expect, it } from "vitest";
import { dragRect, isCaptureLargeEnough, joinLineRects, pagePoint, selectionPageRects } from "./pageRects";

const box = { left: 100, top: 50, width: 800, height: 1000 };

describe("selection rectangles", () => {
  it("maps each rectangle to fractions of the box", () => {
    expect(selectionPageRects([{ left: 180, top: 150, width: 400, height: 20 }], box)).toEqual([
      { x: 0.1, y: 0.1, width: 0.5, height: 0.02 },
    ]);
  });

  it.each([
    ["sticking out on the left", { left: 20, top: 150, width: 200, height: 20 }, { x: 0, y: 0.1, width: 0.25, height: 0.02 }],
    ["sticking out at the bottom", { left: 100, top: 1040, width: 800, height: 40 }, { x: 0, y: 0.99, width: 1, height: 0.04 }],
    ["wider than the box", { left: 50, top: 50, width: 1600, height: 2000 }, { x: 0, y: 0, width: 1, height: 1 }],
  ])("a rectangle %s is cut to 0..1 on every field", (_name, rect, expected) => {
    const [mapped] = selectionPageRects([rect], box);
    for (const key of ["x", "y", "width", "height"] as const) expect(mapped[key]).toBeCloseTo(expected[key], 10);
  });

  it("drops rectangles without width or height", () => {
    expect(
      selectionPageRects(
        [{ left: 120, top: 60, width: 0, height: 20 }, { left: 120, top: 60, width: 20, height: 0 }, { left: 120, top: 60, width: 8, height: 10 }],
        box,
      ),
    ).toEqual([{ x: 0.025, y: 0.01, width: 0.01, height: 0.01 }]);
  });

  it("a box without size maps nothing", () => {
    expect(selectionPageRects([{ left: 1, top: 1, width: 5, height: 5 }], { left: 0, top: 0, width: 0, height: 0 })).toEqual([]);
  });
});

describe("a selection's rectangles joined by line", () => {
  const glyph = (left: number, width = 10, top = 100, height = 20) => ({ left, top, width, height });
  it.each([
    ["a glyph's box and its item's taller box", [glyph(100, 10, 104, 14), glyph(100, 10, 100, 22)], [glyph(100, 10, 100, 22)]],
    ["glyphs of a right-to-left word, last one first", [glyph(130), glyph(120), glyph(110), glyph(100)], [glyph(100, 40)]],
    ["two words with a space between", [glyph(100, 30), glyph(136, 30)], [glyph(100, 66)]],
    ["two columns of one line", [glyph(100, 200), glyph(400, 200)], [glyph(100, 200), glyph(400, 200)]],
    ["two lines", [glyph(100, 200, 130), glyph(100, 150, 100)], [glyph(100, 150, 100), glyph(100, 200, 130)]],
    ["a box without size beside a glyph", [glyph(100), glyph(110, 0)], [glyph(100)]],
  ])("%s", (_name, rects, joined) => {
    expect(joinLineRects(rects)).toEqual(joined);
  });

  it("a selection of a line is stored as one rectangle of the page", () => {
    const line = [0, 1, 2, 3].flatMap((i) => [glyph(500 - i * 10, 10, 154, 12), glyph(500 - i * 10, 10, 150, 20)]);
    expect(selectionPageRects(line, box)).toEqual([{ x: 0.4625, y: 0.1, width: 0.05, height: 0.02 }]);
  });
});

describe("area capture", () => {
  it.each([
    ["inside the box", 500, 550, { x: 0.5, y: 0.5 }],
    ["outside the box is bounded", 0, 2000, { x: 0, y: 1 }],
  ])("a pointer %s", (_name, x, y, point) => {
    expect(pagePoint(x, y, box)).toEqual(point);
  });

  it.each([
    ["a drag down and right", { x: 0.1, y: 0.2 }, { x: 0.4, y: 0.6 }, { x: 0.1, y: 0.2, width: 0.3, height: 0.4 }, true],
    ["a drag up and left gives the same rectangle", { x: 0.4, y: 0.6 }, { x: 0.1, y: 0.2 }, { x: 0.1, y: 0.2, width: 0.3, height: 0.4 }, true],
    ["a click without dragging", { x: 0.3, y: 0.3 }, { x: 0.3, y: 0.3 }, { x: 0.3, y: 0.3, width: 0, height: 0 }, false],
    ["too thin to capture", { x: 0.1, y: 0.1 }, { x: 0.6, y: 0.104 }, { x: 0.1, y: 0.1, width: 0.5, height: 0.004 }, false],
    ["exactly half a percent is not enough", { x: 0, y: 0 }, { x: 0.005, y: 0.5 }, { x: 0, y: 0, width: 0.005, height: 0.5 }, false],
  ])("%s", (_name, start, point, rect, captured) => {
    const dragged = dragRect(start, point);
    for (const key of ["x", "y", "width", "height"] as const) expect(dragged[key]).toBeCloseTo(rect[key], 10);
    expect(isCaptureLargeEnough(dragged)).toBe(captured);
  });
});
