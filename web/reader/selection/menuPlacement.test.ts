// Placing the selection menu from the selection's box, its own size and the window's.
import { describe, expect, it } from "vitest";
import { placeSelectionMenu } from "./menuPlacement";

const view = { width: 1200, height: 800 };
const menu = { width: 300, height: 40 };

describe("placeSelectionMenu", () => {
  it.each([
    ["centred above a selection in the middle", { x: 600, top: 400, bottom: 420 }, menu, { left: 450, top: 350 }],
    ["10 px below a selection near the top edge", { x: 600, top: 40, bottom: 60 }, menu, { left: 450, top: 70 }],
    ["above when exactly 8 px remain", { x: 600, top: 58, bottom: 70 }, menu, { left: 450, top: 8 }],
    ["8 px from the right edge near it", { x: 1180, top: 400, bottom: 420 }, menu, { left: 892, top: 350 }],
    ["8 px from the left edge near it", { x: 20, top: 400, bottom: 420 }, menu, { left: 8, top: 350 }],
    ["below but kept inside the bottom of a short window", { x: 600, top: 30, bottom: 790 }, menu, { left: 450, top: 752 }],
    ["320 by 46 when the menu cannot be measured", { x: 600, top: 400, bottom: 420 }, { width: 0, height: 0 }, { left: 440, top: 344 }],
  ])("%s", (_name, anchor, size, place) => {
    expect(placeSelectionMenu(anchor, size, view)).toEqual(place);
  });
});
