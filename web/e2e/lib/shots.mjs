// Screenshots for a person to look at: taken only when the named environment variable holds a
// folder, after two animation frames so that the page has painted.
import { mkdirSync } from "node:fs";
import path from "node:path";

/** A `shot(t, name)` that writes `<name>.png` into the folder `variable` names, or does nothing. */
export function shotsTo(variable) {
  return async function shot(t, name) {
    const folder = process.env[variable];
    if (!folder) return;
    mkdirSync(folder, { recursive: true });
    await t.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await t.page.screenshot({ path: path.join(folder, `${name}.png`) });
  };
}
