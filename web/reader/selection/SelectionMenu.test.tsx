// @vitest-environment jsdom
// The selection menu as a reader meets it: its buttons in order, presses that keep the focus and
// the selection, its place before painting, and the three ways it closes.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { translator } from "../../core/i18n/i18n";
import type { SelectionAction } from "../../core/shell/slots";
import { SelectionMenu } from "./SelectionMenu";

const all: SelectionAction[] = ["save", "copy", "design", "word"];

function show(actions = all) {
  const calls: string[] = [];
  render(
    <div>
      <p>outside</p>
      <SelectionMenu x={600} top={30} bottom={50} actions={actions} onAction={(a) => calls.push(a)} onClose={() => calls.push("close")} />
    </div>,
  );
  return { calls, menu: screen.getByRole("toolbar", { name: "Selected text" }) };
}

beforeAll(() => translator.changeLanguage("en"));
afterEach(cleanup);

describe("SelectionMenu", () => {
  it("shows its buttons in order with their labels and icons", () => {
    const { menu } = show();
    expect(Array.from(menu.querySelectorAll("button"), (b) => b.textContent)).toEqual(["Save", "Copy", "Add to design", "To word book"]);
    expect(Array.from(menu.querySelectorAll("button svg"), (icon) => icon.getAttribute("class")!.match(/lucide-([a-z-]+)$/)![1])).toEqual([
      "highlighter",
      "copy",
      "palette",
      "languages",
    ]);
  });

  it("is placed below a selection at the top of the window before it is painted", () => {
    const { menu } = show();
    // jsdom measures nothing: the menu is taken as 320 by 46.
    expect([menu.style.left, menu.style.top]).toEqual([`${600 - 160}px`, "60px"]);
  });

  it("runs a button's action on a press that keeps the focus and the selection", () => {
    const { calls } = show();
    const button = screen.getByRole("button", { name: "Copy" });
    expect(fireEvent.mouseDown(button)).toBe(false);
    fireEvent.click(button);
    expect(calls).toEqual(["copy"]);
  });

  it.each([
    ["a press outside", () => fireEvent.mouseDown(screen.getByText("outside")), ["close"]],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" }), ["close"]],
    ["a resize of the window", () => fireEvent(window, new Event("resize")), ["close"]],
    ["a press inside", () => fireEvent.mouseDown(screen.getByRole("toolbar")), []],
    ["another key", () => fireEvent.keyDown(window, { key: "a" }), []],
  ])("closes on %s", (_name, act, expected) => {
    const { calls } = show(["save", "copy"]);
    act();
    expect(calls).toEqual(expected);
  });
});
