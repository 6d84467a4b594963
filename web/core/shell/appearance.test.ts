// @vitest-environment jsdom
// Document attributes from the preferences, and a "system" theme that follows the OS scheme live.
import { afterEach, describe, expect, it } from "vitest";
import { applyAppearance, effectiveTheme } from "./appearance";

function fakeScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: dark,
    addEventListener: (_type: string, listener: () => void) => void listeners.add(listener),
    removeEventListener: (_type: string, listener: () => void) => void listeners.delete(listener),
  };
  return {
    matchMedia: () => query as unknown as MediaQueryList,
    set(next: boolean) {
      query.matches = next;
      for (const listener of listeners) listener();
    },
    listeners,
  };
}

const root = () => document.documentElement;

afterEach(() => {
  root().removeAttribute("data-theme");
});

describe("applyAppearance", () => {
  it.each([
    ["Uyghur is right to left", "ug", "rtl"],
    ["English is left to right", "en", "ltr"],
    ["Turkish is left to right", "tr", "ltr"],
  ] as const)("%s", (_name, language, dir) => {
    applyAppearance({ language, theme: "light", reducedMotion: false }, "Title", { document, matchMedia: fakeScheme(false).matchMedia });
    expect(root().lang).toBe(language);
    expect(root().dir).toBe(dir);
    expect(document.title).toBe("Title");
  });

  it.each([
    ["a named theme is written as it is", "midnight", true, "midnight"],
    ["system in a light OS is light", "system", false, "light"],
    ["system in a dark OS is dark, never midnight or dusk", "system", true, "dark"],
  ])("%s", (_name, theme, dark, written) => {
    applyAppearance({ language: "ug", theme, reducedMotion: false }, "", { document, matchMedia: fakeScheme(dark).matchMedia });
    expect(root().dataset.theme).toBe(written);
    expect(effectiveTheme(theme, dark)).toBe(written);
  });

  it("writes the motion choice", () => {
    const scheme = fakeScheme(false);
    applyAppearance({ language: "ug", theme: "light", reducedMotion: true }, "", { document, matchMedia: scheme.matchMedia });
    expect(root().dataset.motion).toBe("reduced");
    applyAppearance({ language: "ug", theme: "light", reducedMotion: false }, "", { document, matchMedia: scheme.matchMedia });
    expect(root().dataset.motion).toBe("normal");
  });

  it("follows the OS scheme while live and lets go on clean-up", () => {
    const scheme = fakeScheme(false);
    const stop = applyAppearance({ language: "ug", theme: "system", reducedMotion: false }, "", { document, matchMedia: scheme.matchMedia });
    expect(root().dataset.theme).toBe("light");
    scheme.set(true);
    expect(root().dataset.theme).toBe("dark");
    stop();
    expect(scheme.listeners.size).toBe(0);
    scheme.set(false);
    expect(root().dataset.theme).toBe("dark");
  });
});
