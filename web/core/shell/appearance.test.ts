// @vitest-environment jsdom
// Document attributes from the preferences, and a "system" theme that follows the OS scheme live.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyAppearance } from "./appearance";

const listeners = new Set<() => void>();
const scheme = { matches: false };

function setSystemDark(dark: boolean) {
  scheme.matches = dark;
  for (const listener of listeners) listener();
}

beforeEach(() => {
  listeners.clear();
  scheme.matches = false;
  vi.stubGlobal("matchMedia", () => ({
    get matches() {
      return scheme.matches;
    },
    addEventListener: (_type: string, listener: () => void) => void listeners.add(listener),
    removeEventListener: (_type: string, listener: () => void) => void listeners.delete(listener),
  }));
});
afterEach(() => {
  vi.unstubAllGlobals();
  document.documentElement.removeAttribute("data-theme");
});

const root = () => document.documentElement;

describe("applyAppearance", () => {
  it.each([
    ["Uyghur is right to left", "ug", "rtl"],
    ["English is left to right", "en", "ltr"],
    ["Turkish is left to right", "tr", "ltr"],
  ] as const)("%s", (_name, language, dir) => {
    applyAppearance({ language, theme: "light", reducedMotion: false }, "Title");
    expect(root().lang).toBe(language);
    expect(root().dir).toBe(dir);
    expect(document.title).toBe("Title");
  });

  it.each([
    ["a named theme is written as it is", "midnight", true, "midnight"],
    ["system in a light OS is light", "system", false, "light"],
    ["system in a dark OS is dark, never midnight or dusk", "system", true, "dark"],
  ])("%s", (_name, theme, dark, written) => {
    scheme.matches = dark;
    applyAppearance({ language: "ug", theme, reducedMotion: false }, "");
    expect(root().dataset.theme).toBe(written);
  });

  it("writes the motion choice", () => {
    applyAppearance({ language: "ug", theme: "light", reducedMotion: true }, "");
    expect(root().dataset.motion).toBe("reduced");
    applyAppearance({ language: "ug", theme: "light", reducedMotion: false }, "");
    expect(root().dataset.motion).toBe("normal");
  });

  it("follows the OS scheme while live and lets go on clean-up", () => {
    const stop = applyAppearance({ language: "ug", theme: "system", reducedMotion: false }, "");
    expect(root().dataset.theme).toBe("light");
    setSystemDark(true);
    expect(root().dataset.theme).toBe("dark");
    stop();
    expect(listeners.size).toBe(0);
    setSystemDark(false);
    expect(root().dataset.theme).toBe("dark");
  });
});
