// The card layout through a recording context: text sizes and shrinking, the cut with "…", the
// opening mark and anchor per direction, the source block, the summary grid, the gradient line,
// colours with opacity and thumbnail sizes.
import { describe, expect, it } from "vitest";
import { cardUnit, gradientLine, thumbnailSize, withAlpha, wrapCardLines } from "./cardGeometry";
import { drawCard } from "./cardRenderer";
import { makeDesign, type Design, type YearSummary } from "./designModel";
import { RecordingContext } from "./testing/recordingContext";
import type { SummaryLabels } from "./yearSummaryCard";

const labels: SummaryLabels = {
  heading: "My reading year",
  books: "books read",
  hours: "hours read",
  minutes: "minutes read",
  streak: "day streak",
  days: "reading days",
  pages: "pages read",
};

const words = (count: number) => Array.from({ length: count }, () => "word").join(" ");

function quote(text: string, patch: Partial<Design> = {}, style: Partial<Design["textStyle"]> = {}): Design {
  const design = makeDesign(text, "", "");
  return { ...design, ...patch, textStyle: { ...design.textStyle, ...style } };
}

async function draw(design: Design): Promise<RecordingContext> {
  const context = new RecordingContext();
  await drawCard(context, design, "UKIJ Tuz", "Varek", labels);
  return context;
}

/** The quote's own lines: in the text colour and not bold (the mark, author and brand are paler, the title bold). */
function quoteLines(context: RecordingContext, design: Design) {
  return context.texts.filter((t) => t.fill === design.textStyle.color && !t.font.startsWith("700"));
}

describe("quote text size", () => {
  it.each([
    ["a short quote stays at 80 px", 2, 80, 1],
    ["30 words shrink to 68 px", 30, 68, 6],
    ["60 words shrink to 44 px", 60, 44, 8],
    ["150 words stop at 28 px, not 30", 150, 28, 13],
    ["200 words at 28 px are cut to the band's 14 lines", 200, 28, 14],
  ])("%s", async (_name, count, size, lines) => {
    const design = quote(words(count));
    const context = await draw(design);
    const drawn = quoteLines(context, design);
    expect(drawn.map((t) => t.size)).toEqual(Array(lines).fill(size));
  });

  it("cuts the last kept line with … after removing its last word", async () => {
    const context = await draw(quote(words(200)));
    const drawn = context.textsAt(28);
    expect(drawn).toHaveLength(14);
    expect(drawn[12].text).toBe(words(12));
    expect(drawn[13].text).toBe(`${words(11)}…`);
  });

  it("a fixed size is used unchanged and only cut to the lines that fit", async () => {
    const context = await draw(quote(words(300), {}, { size: 64 }));
    // Band 720, step 64 × 1.75 = 112: six lines.
    expect(context.textsAt(64)).toHaveLength(6);
    expect(context.textsAt(64)[5].text.endsWith("…")).toBe(true);
  });

  it("a last line of one long word becomes … alone", async () => {
    const context = await draw(quote(`${"x".repeat(200)}\n${"y".repeat(200)}`, {}, { size: 160 }));
    // 160 × 1.75 = 280 per line in a 720 band: two lines fit, so both stay.
    expect(context.textsAt(160).map((t) => t.text)).toEqual(["x".repeat(200), "y".repeat(200)]);
    const tall = await draw(quote(`${"x".repeat(20)}\n${"y".repeat(20)}\n${"z".repeat(20)}`, {}, { size: 160 }));
    expect(tall.textsAt(160).map((t) => t.text)).toEqual(["x".repeat(20), "…"]);
  });

  it("an empty quote draws only the mark, the source block and the brand", async () => {
    const context = await draw(quote("   ", { title: "A book", author: "Someone" }));
    expect(context.texts.map((t) => t.text)).toEqual(["“", "A book", "Someone", "Varek"]);
  });
});

describe("direction and anchor", () => {
  it.each<[string, string, Design["textStyle"]["align"], string, number, CanvasTextAlign, CanvasDirection]>([
    ["an Arabic-script quote at the line start", "كىتاب بىلىم بۇلىقى", "start", "»", 970, "right", "rtl"],
    ["a Latin quote at the line start", "A book is a garden", "start", "“", 110, "left", "ltr"],
    ["a centred Arabic-script quote", "كىتاب بىلىم بۇلىقى", "center", "»", 540, "center", "rtl"],
    ["a centred Latin quote", "A book is a garden", "center", "“", 540, "center", "ltr"],
    ["digits before the first letter do not decide", "2024 ئوقۇش", "start", "»", 970, "right", "rtl"],
  ])("%s", async (_name, text, align, mark, x, textAlign, direction) => {
    const context = await draw(quote(text, { showSource: false }, { align }));
    const [opening, line] = context.texts;
    expect(opening).toMatchObject({ text: mark, x, y: 165, size: 200, align: textAlign, direction });
    expect(opening.font.startsWith("400 200px")).toBe(true);
    expect(line).toMatchObject({ text, x, align: textAlign, direction });
  });

  it("the source lines share the quote's edge whatever their own direction", async () => {
    const design = quote("كىتاب بىلىم بۇلىقى", { title: "A Latin title", author: "ئاپتور" }, { align: "start" });
    const context = await draw(design);
    const title = context.texts.find((t) => t.text === "A Latin title");
    const author = context.texts.find((t) => t.text === "ئاپتور");
    expect(title).toMatchObject({ x: 970, align: "right", direction: "ltr" });
    expect(author).toMatchObject({ x: 970, align: "right", direction: "rtl" });
    const rule = context.rects.find((r) => r.style === design.accent);
    expect(rule).toMatchObject({ x: 870, width: 100, height: 4 });
  });
});

describe("source block and brand", () => {
  it("places the rule, the title and the author under a one-line quote", async () => {
    const design = quote("Short", { title: "Title", author: "Author" });
    const context = await draw(design);
    // One line of 140: y0 = 260 + (720 − 140) / 2 + 70 = 620; rule top 620 + 70 + 34 = 724.
    expect(context.texts[1]).toMatchObject({ text: "Short", x: 540, y: 620, size: 80 });
    expect(context.rects.find((r) => r.style === design.accent)).toMatchObject({ x: 490, y: 724, width: 100, height: 4 });
    expect(context.texts[2]).toMatchObject({ text: "Title", y: 792, size: 42, fill: design.textStyle.color });
    expect(context.texts[2].font.startsWith("700 ")).toBe(true);
    expect(context.texts[3]).toMatchObject({ text: "Author", y: 846, size: 34, fill: withAlpha(design.textStyle.color, 0.75) });
  });

  it.each([
    ["a title of 48 characters stays whole", "t".repeat(48), "t".repeat(48)],
    ["a title of 50 characters keeps 46 and …", "t".repeat(50), `${"t".repeat(46)}…`],
  ])("%s", async (_name, title, shown) => {
    const context = await draw(quote("Short", { title }));
    expect(context.texts.map((t) => t.text)).toContain(shown);
  });

  it("an author without a title stands where the title would", async () => {
    const context = await draw(quote("Short", { author: "Author" }));
    expect(context.texts.find((t) => t.text === "Author")?.y).toBe(792);
  });

  it("draws no rule and no source text with empty title and author", async () => {
    const design = quote("Short", { title: " ", author: "" });
    const context = await draw(design);
    expect(context.rects.filter((r) => r.style === design.accent)).toEqual([]);
    expect(context.texts.map((t) => t.text)).toEqual(["“", "Short", "Varek"]);
  });

  it("draws the brand last, centred right to left at height − 100u, without shadow", async () => {
    const design = quote("Short", { title: "Title" }, { shadow: true });
    const context = await draw(design);
    expect(context.order.at(-1)).toBe("text:Varek");
    expect(context.texts.at(-1)).toMatchObject({ x: 540, y: 1250, size: 30, align: "center", direction: "rtl", shadow: false });
    expect(context.texts.find((t) => t.text === "Short")?.shadow).toBe(true);
    expect(context.texts.find((t) => t.text === "Title")?.shadow).toBe(true);
  });

  it("frames the card in the accent at 45 %", async () => {
    const design = quote("Short");
    const context = await draw(design);
    expect(context.rects.find((r) => r.kind === "stroke")).toEqual({
      kind: "stroke", x: 48, y: 48, width: 984, height: 1254, style: withAlpha(design.accent, 0.45), lineWidth: 3,
    });
  });

  it("scales every measure with the unit of a small custom card", async () => {
    const context = await draw(quote("Short", { ratio: "custom", width: 200, height: 300 }));
    const u = 200 / 1080;
    expect(context.texts[0]).toMatchObject({ x: 100, size: 37 });
    expect(context.texts[0].y).toBeCloseTo(165 * u);
    expect(context.texts.at(-1)?.y).toBeCloseTo(300 - 100 * u);
  });
});

describe("year summary", () => {
  const summary: YearSummary = { year: 2025, books: 7, minutes: 150, longest: 12, pages: 340, days: 41 };
  const summaryDesign = (width: number, height: number, figures: Partial<YearSummary> = {}) => ({
    ...makeDesign("", "Heading from the design", "", "summary", { ...summary, ...figures }),
    ratio: "custom" as const,
    width,
    height,
  });

  it.each([
    ["portrait: two columns, the fifth figure centred", 1080, 1350, [770, 310, 770, 310, 540]],
    ["square: three columns, then two centred", 1080, 1080, [846.67, 540, 233.33, 693.33, 386.67]],
    ["landscape: five columns in one row", 1920, 1080, [1664, 1312, 960, 608, 256]],
  ])("%s", async (_name, width, height, xs) => {
    const design = summaryDesign(width, height);
    const context = await draw(design);
    const values = context.texts.filter((t) => t.font.startsWith("700 ") && t.fill === design.textStyle.color);
    expect(values.map((t) => t.text)).toEqual(["7", "3", "12", "41", "340"]);
    values.forEach((t, i) => expect(t.x).toBeCloseTo(xs[i], 1));
  });

  it("lays out the portrait grid from the year line down", async () => {
    const design = summaryDesign(1080, 1350);
    const context = await draw(design);
    const [year, heading, firstValue, firstLabel] = context.texts;
    expect(year).toMatchObject({ text: "2025", x: 540, y: 230, size: 150, fill: design.accent, direction: "rtl" });
    expect(heading).toMatchObject({ text: "My reading year", y: 350, size: 48 });
    // Grid 490 to 1150 in three rows of 220; the value at 600 − 26.4, the label at 600 + 61.6.
    expect(firstValue).toMatchObject({ y: 573.6, size: 99 });
    expect(firstLabel).toMatchObject({ text: "books read", size: 35, fill: withAlpha(design.textStyle.color, 0.75) });
    expect(firstLabel.y).toBeCloseTo(661.6);
    expect(context.order.at(-1)).toBe("text:Varek");
  });

  it.each([
    ["59 minutes stay minutes", 59, "59", "minutes read"],
    ["60 minutes are 1 hour", 60, "1", "hours read"],
    ["150 minutes are 3 hours", 150, "3", "hours read"],
  ])("%s", async (_name, minutes, value, label) => {
    const context = await draw(summaryDesign(1080, 1920, { minutes }));
    const texts = context.texts.map((t) => t.text);
    expect(texts[4]).toBe(value);
    expect(texts[5]).toBe(label);
  });

  it("draws a quote layout when the summary has no figures", async () => {
    const design = { ...makeDesign("", "", "", "summary"), text: "Just text" };
    const context = await draw(design);
    expect(context.texts.map((t) => t.text)).toContain("Just text");
  });
});

describe("geometry", () => {
  it.each([
    ["0° runs towards the top", 0, [540, 1350, 540, 0]],
    ["90° runs towards the right", 90, [0, 675, 1080, 675]],
    ["135° runs towards the bottom right", 135, [-67.5, 67.5, 1147.5, 1282.5]],
    ["180° runs towards the bottom", 180, [540, 0, 540, 1350]],
  ])("gradient: %s", (_name, angle, line) => {
    gradientLine(1080, 1350, angle).forEach((value, i) => expect(value).toBeCloseTo(line[i], 6));
  });

  it("fills the card with the gradient of the two colours", async () => {
    const design = quote("x");
    const context = await draw(design);
    expect(context.gradients[0].stops).toEqual([[0, "#f7f0e3"], [1, "#ecdfc6"]]);
    expect(context.rects[0]).toMatchObject({ x: 0, y: 0, width: 1080, height: 1350, style: "gradient" });
  });

  it("fills a solid card with its first colour", async () => {
    const design = quote("x", { background: { type: "solid", colors: ["#111111", "#222222"], angle: 135, dim: 0.35 } });
    const context = await draw(design);
    expect(context.gradients).toEqual([]);
    expect(context.rects[0].style).toBe("#111111");
  });

  it.each([
    [0.3, "#1122334d"],
    [0.45, "#11223373"],
    [0.65, "#112233a6"],
    [0.75, "#112233bf"],
    [0, "#11223300"],
    [1, "#112233ff"],
  ])("withAlpha of %s", (alpha, colour) => {
    expect(withAlpha("#112233", alpha)).toBe(colour);
  });

  it.each([
    [1080, 1350, [176, 220]],
    [1920, 1080, [220, 124]],
    [1080, 1080, [220, 220]],
    [200, 4000, [11, 220]],
  ])("a %s × %s card has a thumbnail of %j", (width, height, size) => {
    expect(thumbnailSize(width, height)).toEqual(size);
  });

  it.each([
    ["story", 1080, 1920, 1],
    ["wide", 1920, 1080, 1],
    ["custom 200 × 300", 200, 300, 200 / 1080],
  ])("unit of a %s card", (_name, width, height, unit) => {
    expect(cardUnit(width, height)).toBeCloseTo(unit, 10);
  });

  it("wraps greedily, keeps a long word alone and an empty source line as an empty line", () => {
    const context = new RecordingContext();
    context.font = "20px x"; // 10 px a character
    expect(wrapCardLines(context, "aa bb cc\n\n  dddddddd ee  ", 55)).toEqual(["aa bb", "cc", "", "dddddddd", "ee"]);
  });
});
