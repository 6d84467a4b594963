// Placeholder-cover drawing checked call by call against a recording 2D context, and cover sizes.
import { describe, expect, it } from "vitest";
import {
  breakTitleLines,
  paintPlaceholderCover,
  placeholderCoverColors,
  scaledCoverSize,
  type CoverPainter,
  type PlaceholderFormat,
} from "./covers";

type Call = [string, ...unknown[]];

/** A 2D context that records what is drawn; every character measures 10 px. */
function recorder() {
  const calls: Call[] = [];
  const state = { fillStyle: "" as unknown, font: "", textAlign: "", direction: "" };
  const context = {
    createLinearGradient: (...args: number[]) => {
      calls.push(["gradient", ...args]);
      return { addColorStop: (offset: number, color: string) => calls.push(["stop", offset, color]) };
    },
    fillRect: (...args: number[]) => calls.push(["fillRect", state.fillStyle, ...args]),
    fillText: (text: string, ...args: number[]) =>
      calls.push(["fillText", text, ...args, state.font, state.fillStyle, state.textAlign, state.direction]),
    measureText: (text: string) => ({ width: text.length * 10 }),
  };
  for (const key of Object.keys(state) as (keyof typeof state)[]) {
    Object.defineProperty(context, key, {
      get: () => state[key],
      set: (value) => {
        state[key] = typeof value === "string" ? value : "gradient";
      },
    });
  }
  return { context: context as unknown as CoverPainter, calls };
}

const titleFont = '600 20px "UKIJ Ekran", "Noto Naskh Arabic", sans-serif';
const titleLine = (text: string, i: number): Call => [
  "fillText", text, 105, 90 + 30 * i, 160, titleFont, "#fff", "center", "inherit",
];

describe("placeholder cover", () => {
  it.each(Object.entries(placeholderCoverColors))("paints the %s gradient, stripe and label", (format, colors) => {
    const { context, calls } = recorder();
    paintPlaceholderCover(context, "", format as PlaceholderFormat);
    expect(calls).toEqual([
      ["gradient", 0, 0, 200, 290],
      ["stop", 0, colors.start],
      ["stop", 1, colors.end],
      ["fillRect", "gradient", 0, 0, 200, 290],
      ["fillRect", "#ffffff26", 14, 0, 4, 290],
      ["fillText", format.toUpperCase(), 105, 260, "600 13px sans-serif", "#ffffffb0", "center", "inherit"],
    ]);
  });

  const cases: { name: string; title: string; lines: string[] }[] = [
    { name: "short title on one line", title: "Slow reading", lines: ["Slow reading"] },
    { name: "runs of blanks count as one break", title: "  a \t\n b  ", lines: ["a b"] },
    { name: "a line is finished before it passes 150 px", title: "aaaaaaa bbbbbbbb c", lines: ["aaaaaaa", "bbbbbbbb c"] },
    { name: "exactly 150 px still fits", title: "aaaaaaa bbbbbbb", lines: ["aaaaaaa bbbbbbb"] },
    { name: "one word wider than 150 px stands alone", title: "x abcdefghijklmnopqrst y", lines: ["x", "abcdefghijklmnopqrst", "y"] },
    { name: "seven lines show only the first five", title: "l1aaaaaaaaaaa l2aaaaaaaaaaa l3aaaaaaaaaaa l4aaaaaaaaaaa l5aaaaaaaaaaa l6aaaaaaaaaaa l7aaaaaaaaaaa", lines: ["l1aaaaaaaaaaa", "l2aaaaaaaaaaa", "l3aaaaaaaaaaa", "l4aaaaaaaaaaa", "l5aaaaaaaaaaa"] },
  ];

  it.each(cases)("title: $name", ({ title, lines }) => {
    const { context, calls } = recorder();
    paintPlaceholderCover(context, title, "txt");
    const drawn = calls.filter((call) => call[0] === "fillText").slice(0, -1);
    expect(drawn).toEqual(lines.map(titleLine));
  });

  it("breaks lines by measured width, not by letters", () => {
    const wide = (text: string) => (text.includes(" ") ? 151 : 10);
    expect(breakTitleLines("a b c", wide)).toEqual(["a", "b", "c"]);
    expect(breakTitleLines("", wide)).toEqual([]);
  });
});

describe("scaled cover size", () => {
  it.each([
    { name: "portrait", width: 600, height: 900, expected: 300 },
    { name: "landscape", width: 1000, height: 500, expected: 100 },
    { name: "small picture is enlarged", width: 100, height: 150, expected: 300 },
    { name: "height rounded to nearest pixel", width: 300, height: 449, expected: 299 },
    { name: "half rounds up", width: 400, height: 401, expected: 201 },
    { name: "a sliver keeps one pixel row", width: 4000, height: 1, expected: 1 },
  ])("$name", ({ width, height, expected }) => {
    expect(scaledCoverSize(width, height)).toEqual({ width: 200, height: expected });
  });
});
