// The habits screens' style sheets lay out with logical properties only, so they mirror with the
// interface direction; the activity map alone keeps left to right, through its own direction.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const here = dirname(fileURLToPath(import.meta.url));

function sheets(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sheets(path);
    return entry.name.endsWith(".css") ? [path] : [];
  });
}

describe("habits style sheets", () => {
  it.each(sheets(here).map((path) => [relative(here, path), path]))("%s uses logical properties only", (_name, path) => {
    const css = readFileSync(path, "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
    const physical = [...css.matchAll(/(?:^|[;{\s])((?:margin|padding|border)-(?:left|right)[\w-]*|left|right|float|clear)\s*:/g)].map((m) => m[1]);
    const sided = [...css.matchAll(/text-align:\s*(left|right)/g)].map((m) => m[0]);
    const uneven = [...css.matchAll(/(?:^|[;{\s])(margin|padding|inset|border-width|border-radius):\s*([^;}]+)/g)]
      .map((m) => m[2].trim().split(/\s+/))
      .filter((values) => values.length === 4 && values[1] !== values[3]);
    expect([...physical, ...sided, ...uneven.map((v) => v.join(" "))]).toEqual([]);
  });
});
