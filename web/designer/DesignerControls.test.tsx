// @vitest-environment jsdom
// The designer's controls as a person uses them, on a working copy held like the dialog holds it:
// custom sizes never store nothing, the image type waits for a picture, presets drop a picture,
// the automatic size and a user font whose bytes are missing.
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import "../core/i18n/i18n";
import { translator } from "../core/i18n/i18n";
import { builtInCardFonts, defaultCardFont, type CardFont } from "./cardFonts";
import { drawnFont } from "./DesignerDialog";
import { DesignerControls } from "./DesignerControls";
import { makeDesign, presetBackground, type CardPreset, type Design } from "./designModel";

afterEach(() => cleanup());

const userFont: CardFont = { id: "u1", name: "Handwriting", family: "varek-custom-u1", custom: true };

function Harness({ start, missing = new Set<string>(), onChooseImage = () => {}, seen }: {
  start: Design;
  missing?: ReadonlySet<string>;
  onChooseImage?: () => void;
  seen: (design: Design) => void;
}) {
  const [design, setDesign] = useState(start);
  seen(design);
  return (
    <DesignerControls
      t={translator.t}
      design={design}
      fonts={[...builtInCardFonts, userFont]}
      missingFonts={missing}
      fallbackFamily={defaultCardFont.family}
      textField={null}
      onChange={(patch) => setDesign((d) => ({ ...d, ...patch }))}
      onStyle={(patch) => setDesign((d) => ({ ...d, textStyle: { ...d.textStyle, ...patch } }))}
      onBackground={(patch) => setDesign((d) => ({ ...d, background: { ...d.background, ...patch } }))}
      onPreset={(p: CardPreset) =>
        setDesign((d) => ({ ...d, background: presetBackground(p), accent: p.accent, textStyle: { ...d.textStyle, color: p.text } }))
      }
      onChooseImage={onChooseImage}
      onAddFont={() => {}}
      onRemoveFont={() => {}}
    />
  );
}

function setup(start: Design, options: { missing?: ReadonlySet<string>; onChooseImage?: () => void } = {}) {
  let latest = start;
  render(<Harness start={start} {...options} seen={(design) => (latest = design)} />);
  return () => latest;
}

describe("designer controls", () => {
  it("keeps a number in a custom side while the field is emptied or out of range", async () => {
    await translator.changeLanguage("en");
    const current = setup({ ...makeDesign("q", "", ""), ratio: "custom" });
    const width = screen.getByRole("spinbutton", { name: "Width" }) as HTMLInputElement;
    expect([width.value, (screen.getByRole("spinbutton", { name: "Height" }) as HTMLInputElement).value]).toEqual(["1080", "1350"]);
    for (const [typed, stored] of [["", 1080], ["5", 200], ["50000", 4000], ["1500.6", 1501]] as const) {
      fireEvent.change(width, { target: { value: typed } });
      expect(current().width).toBe(stored);
      expect(width.value).toBe(typed);
    }
    fireEvent.blur(width);
    expect(width.value).toBe("1501");
    expect(JSON.parse(JSON.stringify(current())).width).toBe(1501);
  });

  it("opens the picture picker for the image type without a picture and keeps the old type", async () => {
    await translator.changeLanguage("en");
    const onChooseImage = vi.fn();
    const current = setup(makeDesign("q", "", ""), { onChooseImage });
    fireEvent.click(screen.getByRole("button", { name: "Image" }));
    expect(onChooseImage).toHaveBeenCalledOnce();
    expect(current().background.type).toBe("gradient");
  });

  it("switches back to a picture chosen earlier, and a preset drops it with dim 0.35", async () => {
    await translator.changeLanguage("en");
    const start = makeDesign("q", "", "");
    const onChooseImage = vi.fn();
    const current = setup({ ...start, background: { ...start.background, type: "solid", image: "data:image/jpeg;base64,AA==", dim: 0.6 } }, { onChooseImage });
    fireEvent.click(screen.getByRole("button", { name: "Image" }));
    expect(onChooseImage).not.toHaveBeenCalled();
    expect(current().background.type).toBe("image");
    fireEvent.click(screen.getByRole("button", { name: "Night" }));
    expect(current().background).toEqual({ type: "gradient", colors: ["#131a2a", "#243250"], angle: 135, dim: 0.35 });
    expect([current().accent, current().textStyle.color]).toEqual(["#e0a458", "#eef2fa"]);
  });

  it("clearing the automatic size sets 64, ticking it returns to automatic", async () => {
    await translator.changeLanguage("en");
    const current = setup(makeDesign("q", "", ""));
    const auto = screen.getByRole("checkbox", { name: "Fit size automatically" });
    expect(screen.queryByRole("slider", { name: /Text size/ })).toBeNull();
    fireEvent.click(auto);
    expect(current().textStyle.size).toBe(64);
    expect(screen.getByRole("slider", { name: /Text size/ })).toBeTruthy();
    fireEvent.click(auto);
    expect(current().textStyle.size).toBe(0);
  });

  it("says a user font is missing and shows its sample in the default card font", async () => {
    await translator.changeLanguage("en");
    setup(makeDesign("q", "", ""), { missing: new Set(["u1"]) });
    const option = screen.getByRole("option", { name: /Handwriting/ });
    expect(option.textContent).toContain("Font file missing");
    expect((option.firstElementChild as HTMLElement).style.fontFamily).toContain("UKIJ Tuz");
    expect(screen.getAllByText("Font file missing")).toHaveLength(1);
  });

  it("summary cards have no content or text-size controls", async () => {
    await translator.changeLanguage("en");
    setup(makeDesign("", "My reading year", "", "summary"));
    expect(screen.queryByRole("textbox", { name: "Content" })).toBeNull();
    expect(screen.queryByRole("checkbox", { name: "Fit size automatically" })).toBeNull();
    expect(screen.getByRole("checkbox", { name: "Text shadow" })).toBeTruthy();
  });
});

describe("the font a design is drawn with", () => {
  const fonts = [...builtInCardFonts, userFont];
  it.each([
    ["a listed font", "ukij-kufi", "UKIJ Kufi"],
    ["a user font", "u1", "varek-custom-u1"],
    ["a font no longer in the list", "removed-font", "UKIJ Tuz"],
  ])("%s", (_name, id, family) => {
    expect(drawnFont(fonts, new Set(), id).family).toBe(family);
  });

  it("a user font whose bytes are missing is drawn in the default card font", () => {
    expect(drawnFont(fonts, new Set(["u1"]), "u1")).toBe(defaultCardFont);
  });
});
