// Build step for the shipped fonts: UKIJ Ekran comes from Debian's fonts-ukij-uyghur package and
// is copied into the build with the two font licences and the PDF engine's licence (served from the
// same paths in development).
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import type { Plugin } from "vite";

const ukijFonts = "/usr/share/fonts/truetype/fonts-ukij-uyghur";

export interface CopiedAsset {
  /** Path in the build, without the leading "/". */
  path: string;
  /** File it is copied from: absolute, or relative to the web project's root. */
  source: string;
  type: string;
}

export const fontAssets: readonly CopiedAsset[] = [
  { path: "fonts/ukij-ekran.ttf", source: `${ukijFonts}/UKIJEkran.ttf`, type: "font/ttf" },
  {
    path: "licenses/UKIJ-OFL.txt",
    source: "/usr/share/doc/fonts-ukij-uyghur/copyright",
    type: "text/plain; charset=utf-8",
  },
  {
    path: "licenses/Noto-Naskh-Arabic-OFL.txt",
    source: "node_modules/@fontsource/noto-naskh-arabic/LICENSE",
    type: "text/plain; charset=utf-8",
  },
  {
    path: "licenses/PDFjs-Apache-2.0.txt",
    source: "node_modules/pdfjs-dist/LICENSE",
    type: "text/plain; charset=utf-8",
  },
];

function read(asset: CopiedAsset, root: string): Buffer {
  try {
    return readFileSync(resolve(root, asset.source));
  } catch (error) {
    throw new Error(
      `${asset.source} is missing (needed for /${asset.path}); install the Debian package ` +
        `fonts-ukij-uyghur and run npm ci: ${(error as Error).message}`,
    );
  }
}

/** Emits the fonts and licences into the build and serves them from the development server. */
export function shippedFonts(): Plugin {
  let root = process.cwd();
  return {
    name: "varek-shipped-fonts",
    configResolved(config) {
      root = config.root;
    },
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const path = (request.url ?? "").split("?")[0].replace(/^\//, "");
        const asset = fontAssets.find((candidate) => candidate.path === path);
        if (!asset) return next();
        response.setHeader("Content-Type", asset.type);
        response.end(read(asset, root));
      });
    },
    generateBundle() {
      for (const asset of fontAssets) {
        this.emitFile({ type: "asset", fileName: asset.path, source: read(asset, root) });
      }
    },
  };
}
