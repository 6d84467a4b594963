// The built interface as served to a browser: it loads under the page policy, and the PDF engine's
// support data are where the engine looks for them.
import assert from "node:assert/strict";
import { readdirSync, statSync } from "node:fs";
import path from "node:path";
import { test } from "./lib/harness.mjs";

test("the built interface loads under the page policy", async (t) => {
  const response = await t.open("/");
  assert.match(response.headers()["content-security-policy"], /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval';/);
  await t.page.waitForFunction(() => (document.getElementById("root")?.childElementCount ?? 0) > 0);
});

test("the PDF engine's support data are served under /pdf-assets/", async (t) => {
  const packageDir = path.join(t.webDir, "node_modules", "pdfjs-dist");
  const expected = {};
  for (const folder of ["cmaps", "standard_fonts", "wasm"]) {
    for (const name of readdirSync(path.join(packageDir, folder))) {
      expected[`/pdf-assets/${folder}/${name}`] = statSync(path.join(packageDir, folder, name)).size;
    }
  }
  await t.open("/");
  const served = await t.page.evaluate(async (paths) => {
    const sizes = {};
    await Promise.all(
      paths.map(async (p) => {
        const response = await fetch(p);
        sizes[p] = response.ok ? (await response.arrayBuffer()).byteLength : -response.status;
      }),
    );
    return sizes;
  }, Object.keys(expected));
  assert.deepEqual(served, expected);
  assert.equal(Object.keys(expected).length, 169 + 16 + 13);
});
