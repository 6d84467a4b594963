// The timer's place: what a saved position must look like to be used, the clamping 12 px inside
// the window, and the keyboard moves.
import { describe, expect, it } from "vitest";
import { createMemoryLocal } from "../../core/memoryStorage";
import type { LocalStore } from "../../core/progress";
import { homePosition, keyedPosition, loadTimerPosition, placeTimer, saveTimerPosition, timerPositionKey } from "./timerPosition";

const panel = { width: 248, height: 330 };
const view = { width: 1200, height: 800 };

describe("the saved position", () => {
  it.each([
    ["a saved corner", '{"x":40,"y":60}', { x: 40, y: 60 }],
    ["fractions", '{"x":40.5,"y":-3}', { x: 40.5, y: -3 }],
    ["no JSON", "{x:40", undefined],
    ["a missing y", '{"x":40}', undefined],
    ["a number as text", '{"x":"40","y":60}', undefined],
    ["null", "null", undefined],
    ["a list", "[40,60]", undefined],
  ])("%s", (_name, text, expected) => {
    expect(loadTimerPosition(createMemoryLocal({ [timerPositionKey]: text }))).toEqual(expected);
  });

  it("is nothing when none is saved or the storage refuses", () => {
    expect(loadTimerPosition(createMemoryLocal({}))).toBeUndefined();
    const refusing: LocalStore = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("full");
      },
      removeItem: () => {},
    };
    expect(loadTimerPosition(refusing)).toBeUndefined();
    expect(() => saveTimerPosition({ x: 1, y: 2 }, refusing)).not.toThrow();
  });

  it("is saved as JSON of x and y", () => {
    const local = createMemoryLocal({});
    saveTimerPosition({ x: 14, y: 300 }, local);
    expect(JSON.parse(local.getItem(timerPositionKey)!)).toEqual({ x: 14, y: 300 });
  });
});

describe("placing", () => {
  it.each([
    ["inside stays", 100, 200, view, { x: 100, y: 200 }],
    ["rounded to whole pixels", 100.4, 200.6, view, { x: 100, y: 201 }],
    ["past the end edge", 1100, 200, view, { x: 1200 - 248 - 12, y: 200 }],
    ["past the bottom", 100, 790, view, { x: 100, y: 800 - 330 - 12 }],
    ["above and before the window", -50, -50, view, { x: 12, y: 12 }],
    ["a window too small: the low bound wins", 100, 100, { width: 200, height: 300 }, { x: 12, y: 12 }],
  ])("%s", (_name, x, y, window, expected) => {
    expect(placeTimer(x, y, panel, window)).toEqual(expected);
  });

  it("home is centred, 55 px above the bottom edge", () => {
    expect(homePosition(panel, view)).toEqual({ x: 476, y: 800 - 330 - 55 });
  });
});

describe("keyboard moves", () => {
  const from = { x: 400, y: 300 };
  it.each([
    ["ArrowLeft", false, { x: 390, y: 300 }],
    ["ArrowRight", false, { x: 410, y: 300 }],
    ["ArrowUp", false, { x: 400, y: 290 }],
    ["ArrowDown", false, { x: 400, y: 310 }],
    ["ArrowRight", true, { x: 450, y: 300 }],
    ["ArrowUp", true, { x: 400, y: 250 }],
    ["Home", false, { x: 476, y: 415 }],
  ])("%s (Shift %s)", (key, shift, expected) => {
    expect(keyedPosition(key, shift, from, panel, view)).toEqual(expected);
  });

  it("Right at the end edge leaves the timer 12 px from it", () => {
    const edge = { x: 1200 - 248 - 15, y: 300 };
    expect(keyedPosition("ArrowRight", false, edge, panel, view)).toEqual({ x: 1200 - 248 - 12, y: 300 });
  });

  it.each(["a", "Enter", " ", "Tab", "End"])("%j is not a move", (key) => {
    expect(keyedPosition(key, false, from, panel, view)).toBeNull();
  });
});
