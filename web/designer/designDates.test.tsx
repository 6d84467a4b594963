// @vitest-environment jsdom
// The designs list dates its cards in the interface language, with our Uyghur month names where
// the runtime's Intl has no Uyghur data (as the statistics do).
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { translator } from "../core/i18n/i18n";
import { defaultPreferences } from "../core/records";
import { useAppStore } from "../core/store";
import { DesignsDialog } from "./DesignsDialog";
import { makeDesign } from "./designModel";

// A runtime whose Intl answers Uyghur in English, as some web views do.
const RealFormat = Intl.DateTimeFormat;
beforeAll(() => {
  vi.stubGlobal("Intl", {
    ...Intl,
    DateTimeFormat: function DateTimeFormat(locale?: string | string[], options?: Intl.DateTimeFormatOptions) {
      return new RealFormat(locale === "ug" ? "en" : locale, options);
    },
  });
});
afterEach(cleanup);

describe("the designs list's dates", () => {
  it.each([
    ["ug", "5-يانۋار، 2025"],
    ["en", "Jan 5, 2025"],
  ] as const)("in %s read %s", async (language, date) => {
    await translator.changeLanguage(language);
    const design = { ...makeDesign("«»", "Kitab", ""), updatedAt: new Date(2025, 0, 5, 12).toISOString() };
    useAppStore.setState({ designs: [design], preferences: { ...defaultPreferences, language } });
    render(<DesignsDialog onCreate={() => {}} onOpen={() => {}} onClose={() => {}} />);
    expect(screen.getByText(`Kitab · ${date}`)).toBeTruthy();
  });
});
