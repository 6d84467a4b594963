// Bundles modules of the web interface (paths relative to web/) into one classic script that puts
// their exports on window.__pageModules, for the desktop tests to run inside the real host's page.
// Usage: node tests/desktop/page_modules.mjs name=core/storageClient.ts ... (the script on stdout)
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "web");
const { build } = await import(createRequire(path.join(web, "package.json")).resolve("vite"));

const modules = process.argv.slice(2).map((arg) => {
  const [name, file] = arg.split("=");
  return { name, file: path.join(web, file) };
});
const entryId = "\0page-modules-entry";
const entry = [
  ...modules.map((m, i) => `import * as m${i} from ${JSON.stringify(m.file)};`),
  `window.__pageModules = Object.assign(window.__pageModules || {}, {${modules.map((m, i) => `${JSON.stringify(m.name)}: m${i}`).join(", ")}});`,
].join("\n");

const output = await build({
  configFile: false,
  root: web,
  logLevel: "silent",
  publicDir: false,
  plugins: [{ name: "page-modules-entry", resolveId: (id) => (id === entryId ? id : null), load: (id) => (id === entryId ? entry : null) }],
  build: {
    write: false,
    target: "es2022",
    minify: false,
    rolldownOptions: { input: entryId, output: { format: "iife" } },
  },
});
const chunks = (Array.isArray(output) ? output : [output]).flatMap((o) => o.output).filter((o) => o.type === "chunk");
if (chunks.length !== 1) throw new Error(`expected one script, got ${chunks.length}`);
process.stdout.write(chunks[0].code);
