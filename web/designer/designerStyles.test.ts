// The designer's style sheet lays out with logical properties only, so it mirrors in Uyghur.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { expect, it } from "vitest";

it("designer.css uses no left or right", () => {
  const css = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "designer.css"), "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
  const physical = [...css.matchAll(/(?:^|[;{\s])((?:margin|padding|border)-(?:left|right)[\w-]*|left|right|float|clear)\s*:/g)];
  const sided = [...css.matchAll(/text-align:\s*(left|right)/g)];
  const uneven = [...css.matchAll(/(?:^|[;{\s])(margin|padding|inset|border-width|border-radius):\s*([^;}]+)/g)]
    .map((m) => m[2].trim().split(/\s+/))
    .filter((values) => values.length === 4 && values[1] !== values[3]);
  expect([...physical.map((m) => m[1]), ...sided.map((m) => m[0]), ...uneven.map((v) => v.join(" "))]).toEqual([]);
});
