// @vitest-environment jsdom
// A converted page over the real store: selections reported trimmed and without rectangles, only
// when they stay inside the page; the reading-settings panel storing the whole record.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../core/store";
import { freshLibrary } from "../../library/testStore";
import { ReadingSettingsPanel } from "./ReadingSettingsPanel";
import { readingDefaults, readingInForce } from "./readingSettings";
import { TextPageView } from "./TextPageView";

afterEach(cleanup);

function select(from: Node, fromOffset: number, to: Node, toOffset: number) {
  const range = document.createRange();
  range.setStart(from, fromOffset);
  range.setEnd(to, toOffset);
  const selection = document.getSelection()!;
  selection.removeAllRanges();
  selection.addRange(range);
}

describe("selections on a converted page", () => {
  function twoPages() {
    const onSelect = vi.fn();
    const props = { width: 600, fontSize: 17, reading: readingDefaults, onSelect };
    render(
      <div>
        <TextPageView {...props} html="<p>  the slow river  </p>" number={3} />
        <TextPageView {...props} html="<p>next page</p>" number={4} />
      </div>,
    );
    const [first, second] = document.querySelectorAll(".text-page");
    return { onSelect, first: first as HTMLElement, second: second as HTMLElement };
  }

  it.each([
    ["a phrase with spaces around it reports the phrase alone, without rectangles", true, [[3, "the slow river", []]]],
    ["a selection that runs into the next page reports nothing", false, []],
  ])("%s", (_name, inside, calls) => {
    const { onSelect, first, second } = twoPages();
    const text = first.querySelector("p")!.firstChild!;
    if (inside) select(text, 0, text, text.textContent!.length);
    else select(text, 2, second.querySelector("p")!.firstChild!, 4);
    fireEvent.mouseUp(first);
    expect(onSelect.mock.calls).toEqual(calls);
  });

  it("reports nothing for a blank selection", () => {
    const { onSelect, first } = twoPages();
    const text = first.querySelector("p")!.firstChild!;
    select(text, 0, text, 2);
    fireEvent.mouseUp(first);
    expect(onSelect).not.toHaveBeenCalled();
  });

  it("lays the page out with the settings in force", () => {
    const { first } = twoPages();
    // The page reads in the direction of its first letter.
    expect([first.dataset.page, first.getAttribute("dir"), first.style.width, first.style.fontSize, first.style.lineHeight, first.style.textAlign]).toEqual([
      "3",
      "ltr",
      "600px",
      "17px",
      "2",
      "start",
    ]);
    expect(first.style.fontFamily).toContain("UKIJ Ekran");
  });
});

describe("the reading-settings panel", () => {
  const stored = () => useAppStore.getState().preferences.reading;

  it("stores the whole record on each change and exactly the defaults on reset", async () => {
    await freshLibrary([], { reading: { width: "wide" } });
    const { rerender } = render(<ReadingSettingsPanel reading={readingInForce(stored())} />);
    fireEvent.click(screen.getByRole("button", { name: "Naskh" }));
    expect(stored()).toEqual({ font: "naskh", lineHeight: 2, width: "wide", align: "start" });
    rerender(<ReadingSettingsPanel reading={readingInForce(stored())} />);
    expect(screen.getByRole("button", { name: "Naskh" }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.change(screen.getByRole("slider"), { target: { value: "2.7" } });
    expect(stored()).toEqual({ font: "naskh", lineHeight: 2.7, width: "wide", align: "start" });
    fireEvent.click(screen.getByRole("button", { name: "Reset reading settings" }));
    expect(stored()).toEqual({ font: "ukij", lineHeight: 2, width: "medium", align: "start" });
  });

  it("reads out a stored line spacing off the slider as stored, with one decimal", async () => {
    await freshLibrary([], { reading: { lineHeight: 3.6 } });
    render(<ReadingSettingsPanel reading={readingInForce(stored())} />);
    expect(screen.getByText("3.6").getAttribute("dir")).toBe("ltr");
  });
});
