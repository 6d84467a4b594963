// axe-core run inside the page under test: the WCAG 2.0 to 2.2 A and AA rules, with the serious and
// critical violations handed back in a form that can be printed.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const wcagTags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa"];

/** The serious and critical violations on the page now: [{ id, impact, help, nodes: [{ target, summary }] }]. */
export async function seriousViolations(page) {
  // Evaluated through the browser's debugging channel, so the page's script policy stays as the host sends it.
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(`${axeSource}\n;true`);
  return page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: "tag", values: tags }, resultTypes: ["violations"] });
    return result.violations
      .filter((v) => v.impact === "serious" || v.impact === "critical")
      .map((v) => ({
        id: v.id,
        impact: v.impact,
        help: v.help,
        nodes: v.nodes.map((n) => ({ target: n.target.join(" "), summary: n.failureSummary })),
      }));
  }, wcagTags);
}

/** The violations as lines: rule, impact, help, then each element with what failed. */
export function describeViolations(screen, violations) {
  return violations
    .map((v) => `${screen}: ${v.id} (${v.impact}) ${v.help}\n${v.nodes.map((n) => `    ${n.target}\n      ${n.summary?.replace(/\n/g, "\n      ")}`).join("\n")}`)
    .join("\n");
}
