// The files the build copies in beside the bundled code, each listed once with where it comes from:
// the shipped fonts and licences, the designer's card fonts and the PDF engine's support data.
// Each list is a Vite plugin that also serves its files from the development server.
import type { Plugin } from "vite";
import { cardFonts } from "./cardFonts.js";
import { shippedFonts } from "./fonts.js";
import { pdfAssets } from "./pdfEngine.js";

export function copiedAssets(): Plugin[] {
  return [shippedFonts(), cardFonts(), pdfAssets()];
}
