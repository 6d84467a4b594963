// Build step for the PDF engine's support data: copies its character maps, standard fonts and
// WebAssembly decoders from the installed package to /pdf-assets/ of the build, and serves them
// from the package under `vite dev`.
import { cpSync, createReadStream, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { Plugin } from "vite";

const packageDir = fileURLToPath(new URL("../node_modules/pdfjs-dist/", import.meta.url));
const folders = ["cmaps", "standard_fonts", "wasm"];
const contentTypes: Record<string, string> = {
  ".wasm": "application/wasm",
  ".js": "text/javascript",
  ".ttf": "font/ttf",
  ".bcmap": "application/octet-stream",
  ".pfb": "application/octet-stream",
};

/** The package file behind a "/pdf-assets/<folder>/<file>" request, or nothing. */
function packageFile(url: string): string | undefined {
  const match = /^\/pdf-assets\/([a-z_]+)\/([^/?#]+)/.exec(url);
  if (!match || !folders.includes(match[1])) return undefined;
  const name = decodeURIComponent(match[2]);
  if (name.includes("/") || name.includes("\\") || name.startsWith(".")) return undefined;
  const file = path.join(packageDir, match[1], name);
  try {
    return statSync(file).isFile() ? file : undefined;
  } catch {
    return undefined;
  }
}

export function pdfAssets(): Plugin {
  let outDir = "";
  return {
    name: "varek-pdf-assets",
    configResolved(config) {
      outDir = path.resolve(config.root, config.build.outDir);
    },
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const file = req.url ? packageFile(req.url) : undefined;
        if (!file) return next();
        res.setHeader("Content-Type", contentTypes[path.extname(file)] ?? "application/octet-stream");
        createReadStream(file).pipe(res);
      });
    },
    writeBundle() {
      for (const folder of folders) {
        cpSync(path.join(packageDir, folder), path.join(outDir, "pdf-assets", folder), { recursive: true });
      }
    },
  };
}
