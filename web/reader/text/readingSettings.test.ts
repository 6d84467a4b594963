// The reading settings in force: defaults overlaid by the stored record, unknown values kept to
// their defaults, every change stored whole, and the slider's values.
import { describe, expect, it } from "vitest";
import { changedReading, lineHeightLabel, readingDefaults, readingInForce, sliderLineHeight } from "./readingSettings";

describe("reading settings in force", () => {
  it.each([
    ["nothing stored gives the defaults", undefined, readingDefaults],
    ["stored fields overlay the defaults one by one", { width: "wide", lineHeight: 2.6 }, { font: "ukij", lineHeight: 2.6, width: "wide", align: "start" }],
    ["a line spacing off the slider, as a restored backup may hold, is kept", { lineHeight: 3.7 }, { ...readingDefaults, lineHeight: 3.7 }],
    ["values that are none of the choices keep their defaults", { font: "comic", width: 5, align: "center", lineHeight: "2" }, readingDefaults],
    ["a line spacing that is no positive number keeps its default", { lineHeight: Number.NaN }, readingDefaults],
  ])("%s", (_name, stored, expected) => {
    expect(readingInForce(stored)).toEqual(expected);
  });

  it("stores the settings in force with the change applied", () => {
    expect(changedReading(readingInForce({ font: "naskh" }), { align: "justify" })).toEqual({ font: "naskh", lineHeight: 2, width: "medium", align: "justify" });
  });

  it("resets to exactly ukij, 2, medium and start", () => {
    expect(readingDefaults).toEqual({ font: "ukij", lineHeight: 2, width: "medium", align: "start" });
  });

  it.each([
    ["2.3000000000000003", 2.3],
    ["1.4", 1.4],
    ["2.8", 2.8],
  ])("the slider at %s stores %s", (value, stored) => {
    expect(sliderLineHeight(value)).toBe(stored);
  });

  it.each([
    [2, "2.0"],
    [1.4, "1.4"],
    [3.75, "3.8"],
  ])("a line spacing of %s reads %s", (value, label) => {
    expect(lineHeightLabel(value)).toBe(label);
  });
});
