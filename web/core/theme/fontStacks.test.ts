// The interface's font stacks name only faces this platform has: the bundled ones and the generic
// families. A family that is not installed costs failed font lookups at every first paint.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const webDir = fileURLToPath(new URL("../../", import.meta.url));
const bundled = new Set(["UKIJ Ekran", "Noto Naskh Arabic", "Varek Hyphens"]);
const generic = new Set(["sans-serif", "serif", "monospace", "system-ui", "inherit", "cursive"]);

function cssFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    if (entry.name === "node_modules" || entry.name === "dist" || entry.name.startsWith(".")) return [];
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return cssFiles(path);
    return entry.name.endsWith(".css") ? [path] : [];
  });
}

/** Each font stack of the sheet outside @font-face rules: font-family values and --font-* properties. */
function stacks(css: string): string[] {
  const plain = css.replace(/\/\*[\s\S]*?\*\//g, "").replace(/@font-face\s*\{[^}]*\}/g, "");
  return [...plain.matchAll(/(?:font-family|--font-[\w-]+)\s*:\s*([^;}]+)/g)].map((match) => match[1].trim());
}

function unknownFamilies(stack: string): string[] {
  return stack
    .split(",")
    .map((family) => family.trim().replace(/^["']|["']$/g, ""))
    .filter((family) => !family.startsWith("var(") && !bundled.has(family) && !generic.has(family));
}

describe("interface font stacks", () => {
  const files = cssFiles(webDir).map((path) => [relative(webDir, path), readFileSync(path, "utf8")] as const);

  it("finds the style sheets and their stacks", () => {
    expect(files.length).toBeGreaterThan(5);
    expect(files.flatMap(([, css]) => stacks(css)).length).toBeGreaterThan(10);
  });

  it.each(files)("%s names no family this platform lacks", (_name, css) => {
    expect(stacks(css).flatMap(unknownFamilies)).toEqual([]);
  });
});
