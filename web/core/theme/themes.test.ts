// @vitest-environment jsdom
// Themes: the table and its helpers, the style sheet agreeing with it, the live "system" choice,
// the PDF canvas filters and the rule that layout uses logical properties only.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fontAssets } from "../../buildAssets/fonts";
import { watchTheme } from "./applyTheme";
import { cssRules as rules } from "./cssRules";
import {
  effectiveTheme, isDarkTheme, pdfCanvasFilter, themeIds, themeProperties, themes, toggledTheme,
  type ThemeId,
} from "./themes";

const stylesDir = join(dirname(fileURLToPath(import.meta.url)), "styles");
const sheets: Record<string, string> = Object.fromEntries(
  readdirSync(stylesDir)
    .filter((name) => name.endsWith(".css"))
    .map((name) => [`./styles/${name}`, readFileSync(join(stylesDir, name), "utf8")]),
);
const themesCss = sheets["./styles/themes.css"];

const long = (hex: string) => (hex.length === 4 ? `#${[...hex.slice(1)].map((c) => c + c).join("")}` : hex);

describe("theme table", () => {
  it("lists the nine themes in display order, then system", () => {
    expect(themes.map((theme) => theme.id)).toEqual([
      "light", "sepia", "ocean", "forest", "rose", "lavender", "dark", "midnight", "dusk",
    ]);
    expect(themeIds).toEqual([...themes.map((theme) => theme.id), "system"]);
  });

  it.each([
    ["dark", true],
    ["midnight", true],
    ["dusk", true],
    ["light", false],
    ["sepia", false],
    ["lavender", false],
    ["system", false],
    ["neon", false],
    ["", false],
  ])("isDarkTheme(%j) is %s", (id, dark) => {
    expect(isDarkTheme(id)).toBe(dark);
  });

  it.each(themes)("$id: its swatch is its background, panel and accent, dark only with a dark scheme", (theme) => {
    const props = themeProperties[theme.id];
    expect(theme.swatch).toEqual([long(props["--bg"]), long(props["--panel"]), props["--blue"]]);
    expect(props["color-scheme"]).toBe(theme.dark ? "dark" : "light");
  });

  it("turns the welcome screen black in midnight and keeps the root shadow where none is given", () => {
    expect(themeProperties.midnight["--bg"]).toBe("#000");
    expect(themeProperties.sepia["--shadow"]).toBe(themeProperties.light["--shadow"]);
    expect(themeProperties.dusk["--shadow"]).toBe("0 12px 40px #0005");
  });

  it.each([
    ["system", true, "dark"],
    ["system", false, "light"],
    ["midnight", false, "midnight"],
    ["dusk", true, "dusk"],
    ["neon", false, "neon"],
  ])("choice %s with a dark system %s is drawn as %s", (choice, systemDark, drawn) => {
    expect(effectiveTheme(choice, systemDark)).toBe(drawn);
  });

  it.each([
    ["sepia", false, "dark"],
    ["dusk", false, "light"],
    ["midnight", false, "light"],
    ["system", true, "light"],
    ["system", false, "dark"],
  ])("the quick toggle from %s (dark system %s) sets %s", (choice, systemDark, next) => {
    expect(toggledTheme(choice, systemDark)).toBe(next);
  });
});

describe("style sheet", () => {
  const parsed = rules(themesCss);

  it.each(themes)("$id sets exactly the table's properties", (theme) => {
    const root = parsed.get(":root")!;
    const own = theme.id === "light" ? {} : parsed.get(`:root[data-theme="${theme.id}"]`)!;
    expect(own, theme.id).toBeDefined();
    const drawn = { ...root, ...own };
    for (const [property, value] of Object.entries(themeProperties[theme.id])) {
      expect(drawn[property], `${theme.id} ${property}`).toBe(value);
    }
  });

  it("gives unknown theme ids the light root values", () => {
    const themed = [...parsed.keys()].filter((selector) => selector.startsWith(":root[data-theme="));
    const named = new Set(themed.map((selector) => /data-theme="(\w+)"/.exec(selector)![1]));
    expect([...named].sort()).toEqual(themes.map((theme) => theme.id).filter((id) => id !== "light").sort());
  });

  it.each(themes)("$id filters PDF canvases as the filter table says", (theme) => {
    const rule = parsed.get(`:root[data-theme="${theme.id}"] .pdf-page > canvas`);
    expect(rule?.filter ?? "none").toBe(pdfCanvasFilter(theme.id));
  });

  it.each<[string, string]>([
    ["midnight", "invert(.87) hue-rotate(180deg)"],
    ["dark", "invert(.87) hue-rotate(180deg)"],
    ["dusk", "invert(.86) hue-rotate(180deg) sepia(.35)"],
    ["sepia", "sepia(.18) brightness(.97)"],
    ["ocean", "brightness(.98)"],
    ["light", "none"],
    ["neon", "none"],
  ])("PDF canvases in %s get %s", (id, filter) => {
    expect(pdfCanvasFilter(id as ThemeId)).toBe(filter);
  });

  it("loads UKIJ Ekran from a path the build copies", () => {
    const face = /font-family:\s*"UKIJ Ekran"[\s\S]*?url\("\/([^"]+)"\)/.exec(sheets["./styles/fonts.css"]);
    expect(face?.[1]).toBe("fonts/ukij-ekran.ttf");
    expect(fontAssets.map((asset) => asset.path)).toContain(face![1]);
  });

  it.each(Object.keys(sheets))("%s lays out with logical properties only", (file) => {
    const css = sheets[file].replace(/\/\*[\s\S]*?\*\//g, "");
    const physical = [
      ...css.matchAll(/(?:^|[;{\s])((?:margin|padding|border)-(?:left|right)[\w-]*|left|right|float|clear)\s*:/g),
    ].map((m) => m[1]);
    const sided = [...css.matchAll(/text-align:\s*(left|right)/g)].map((m) => m[0]);
    // Four-value shorthands name left and right separately.
    const uneven = [...css.matchAll(/(?:^|[;{\s])(margin|padding|inset|border-width|border-radius):\s*([^;}]+)/g)]
      .map((m) => m[2].trim().split(/\s+/))
      .filter((values) => values.length === 4 && values[1] !== values[3]);
    expect([...physical, ...sided, ...uneven.map((v) => v.join(" "))]).toEqual([]);
  });
});

describe("applying the appearance", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  function fakeScheme(dark: boolean) {
    const listeners = new Set<() => void>();
    const query = {
      matches: dark,
      addEventListener: (_: string, listener: () => void) => listeners.add(listener),
      removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
    };
    vi.stubGlobal("matchMedia", () => query);
    return {
      listeners,
      set(next: boolean) {
        query.matches = next;
        listeners.forEach((listener) => listener());
      },
    };
  }

  it("follows the operating system while system is chosen, until stopped", () => {
    const scheme = fakeScheme(true);
    const root = document.createElement("html");
    const stop = watchTheme("system", true, root);
    expect([root.dataset.theme, root.dataset.motion]).toEqual(["dark", "reduced"]);
    scheme.set(false);
    expect(root.dataset.theme).toBe("light");
    stop();
    expect(scheme.listeners.size).toBe(0);
    scheme.set(true);
    expect(root.dataset.theme).toBe("light");
  });

  it("writes a named theme as it is and does not listen", () => {
    const scheme = fakeScheme(true);
    const root = document.createElement("html");
    watchTheme("sepia", false, root);
    expect([root.dataset.theme, root.dataset.motion]).toEqual(["sepia", "normal"]);
    expect(scheme.listeners.size).toBe(0);
  });
});

describe("contrast", () => {
  const channels = (hex: string) => {
    const digits = long(hex).slice(1, 7);
    return [0, 2, 4].map((i) => parseInt(digits.slice(i, i + 2), 16) / 255);
  };
  const luminance = (hex: string) => {
    const [r, g, b] = channels(hex).map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const ratio = (a: string, b: string) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const fixed = rules(sheets["./styles/base.css"]).get(":root")!;
  const colour = (theme: ThemeId, token: string) =>
    token.startsWith("#") ? token : ((themeProperties[theme] as unknown as Record<string, string>)[token] ?? fixed[token]);

  const surfaces = ["--bg", "--panel", "--paper-stage", "--blue-soft", "--control"];
  const texts = ["--text", "--muted", "--accent-text", "--danger-text", "--streak-text", "--rest-text"];
  // Text on its own fill, and icons (3:1) on theirs.
  const onFills: [string, string, number][] = [
    ["--on-accent", "--blue", 4.5],
    ["#fff", "--danger", 4.5],
    ["#2b1407", "--streak", 3],
    ["#66707f", "#fff", 4.5],
    ...surfaces.map((surface): [string, string, number] => ["--ok-icon", surface, 3]),
  ];
  const pairs = themes.flatMap((theme) => [
    ...texts.flatMap((text) => surfaces.map((surface) => [theme.id, text, surface, 4.5] as const)),
    ...onFills.map(([text, fill, least]) => [theme.id, text, fill, least] as const),
  ]);

  it.each(pairs)("%s: %s on %s reaches %d:1", (theme, text, surface, least) => {
    expect(ratio(colour(theme, text), colour(theme, surface))).toBeGreaterThanOrEqual(least);
  });

  // Every text colour of every style sheet is one of those measured, so none escapes the table.
  it("every stylesheet draws text only in the measured colours", () => {
    const webDir = join(stylesDir, "..", "..", "..");
    const measured = new Set([...texts, ...onFills.map(([text]) => text), "--timer-text"].map((c) => (c.startsWith("#") ? c : `var(${c})`)));
    const allowed = new Set([...measured, "inherit", "currentColor", "transparent", "#273247"]);
    const found: string[] = [];
    const walk = (dir: string) => {
      for (const entry of readdirSync(dir, { withFileTypes: true })) {
        if (["node_modules", "dist", "public"].includes(entry.name)) continue;
        const full = join(dir, entry.name);
        if (entry.isDirectory()) walk(full);
        else if (entry.name.endsWith(".css")) {
          const css = readFileSync(full, "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
          for (const m of css.matchAll(/(?:^|[;{\s])color:\s*([^;}]+)/g)) {
            if (!allowed.has(m[1].trim())) found.push(`${entry.name}: ${m[1].trim()}`);
          }
        }
      }
    };
    walk(webDir);
    expect(found).toEqual([]);
  });

  it("the focus timer's clock takes the accent or, resting, the rest colour as text", () => {
    const timer = rules(readFileSync(join(stylesDir, "..", "..", "..", "habits", "timer", "focusTimer.css"), "utf8"));
    expect(timer.get(".focus-timer")?.["--timer-text"]).toBe("var(--accent-text)");
    expect(timer.get(".focus-timer.rest")?.["--timer-text"]).toBe("var(--rest-text)");
  });
});
