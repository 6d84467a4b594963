// The timer's lengths: the first preset while none is stored, the stored one otherwise, and a
// duration list that always holds the lengths the clock runs with.
import { describe, expect, it } from "vitest";
import { durationLabel, durationOptions, timerSettingsOf } from "./timerSettings";

describe("timer lengths", () => {
  it.each([
    ["nothing stored", undefined, { work: 25, rest: 5 }],
    ["a preset", { work: 45, rest: 10 }, { work: 45, rest: 10 }],
    ["a backup's 180/60", { work: 180, rest: 60 }, { work: 180, rest: 60 }],
    ["lengths that are no whole minutes", { work: 0, rest: 2.5 }, { work: 25, rest: 5 }],
  ])("%s", (_name, timer, expected) => {
    expect(timerSettingsOf({ timer })).toEqual(expected);
  });

  it.each([
    ["a preset", { work: 45, rest: 10 }, ["25/5", "45/10", "15/3"]],
    ["a backup's 180/60, as its own entry", { work: 180, rest: 60 }, ["25/5", "45/10", "15/3", "180/60"]],
    ["a preset's work with another break", { work: 25, rest: 10 }, ["25/5", "45/10", "15/3", "25/10"]],
  ])("the duration list with %s", (_name, current, labels) => {
    const options = durationOptions(current);
    expect(options.map(durationLabel)).toEqual(labels);
    expect(options.map(durationLabel)).toContain(durationLabel(current));
  });
});
