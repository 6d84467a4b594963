// Build step for the card fonts: each face comes from Debian's fonts-ukij-uyghur package (the same
// copyright file as the interface font, served as licenses/UKIJ-OFL.txt) and is converted to
// woff2 with Debian's woff2 tools. Converted files are cached under node_modules/.cache and served
// as /fonts/ukij/<stem>.woff2 (also by the development server).
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Plugin } from "vite";

const ukijFonts = "/usr/share/fonts/truetype/fonts-ukij-uyghur";

/** File stem under /fonts/ukij/ → the package's TTF of that face. */
export const cardFontFiles: Readonly<Record<string, string>> = {
  "ukij-tuz": "UKIJTuz.ttf",
  "ukij-tuz-bold": "UKIJTuzBold.ttf",
  // The package has no "Tuz Varek" face; the book face of the Tuz family stands in under that name.
  "ukij-tuz-varek": "UKIJTuzK.ttf",
  "ukij-basma": "UKIJBasma.ttf",
  "ukij-nasq": "UKIJNsq.ttf",
  "ukij-nasq-bold": "UKIJNsqb.ttf",
  "ukij-kufi": "UKIJKu.ttf",
  "ukij-tuz-tom": "UKIJTuT.ttf",
  "ukij-sulus": "UKIJSls.ttf",
  "ukij-diwani": "UKIJDi.ttf",
  "ukij-ruqi": "UKIJRu.ttf",
  "ukij-qolyazma": "UKIJQolyazma.ttf",
  "ukij-tor": "UKIJTor.ttf",
  "ukij-zilwa": "UKIJZilwa.ttf",
  "ukij-mejnun": "UKIJMejn.ttf",
};

function convert(stem: string, cacheDir: string): Buffer {
  const source = join(ukijFonts, cardFontFiles[stem]);
  if (!existsSync(source)) {
    throw new Error(`${source} is missing (needed for /fonts/ukij/${stem}.woff2); install the Debian package fonts-ukij-uyghur`);
  }
  const ttf = join(cacheDir, `${stem}.ttf`);
  const woff2 = join(cacheDir, `${stem}.woff2`);
  if (!existsSync(woff2) || statSync(woff2).mtimeMs < statSync(source).mtimeMs) {
    mkdirSync(cacheDir, { recursive: true });
    copyFileSync(source, ttf);
    try {
      execFileSync("woff2_compress", [ttf], { stdio: "pipe" });
    } catch (error) {
      throw new Error(`woff2_compress could not convert ${source} (install the Debian package woff2): ${(error as Error).message}`);
    }
  }
  return readFileSync(woff2);
}

export function cardFonts(): Plugin {
  let cacheDir = "";
  return {
    name: "varek-card-fonts",
    configResolved(config) {
      cacheDir = resolve(config.root, "node_modules/.cache/varek-card-fonts");
    },
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const match = /^\/fonts\/ukij\/([a-z-]+)\.woff2$/.exec((request.url ?? "").split("?")[0]);
        if (!match || !(match[1] in cardFontFiles)) return next();
        response.setHeader("Content-Type", "font/woff2");
        response.end(convert(match[1], cacheDir));
      });
    },
    generateBundle() {
      for (const stem of Object.keys(cardFontFiles)) {
        this.emitFile({ type: "asset", fileName: `fonts/ukij/${stem}.woff2`, source: convert(stem, cacheDir) });
      }
    },
  };
}
