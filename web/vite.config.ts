// Builds the web interface into dist/, which the host packs into its executable.
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { shippedFonts } from "./fontAssets.js";
import { pdfAssets } from "./pdfAssets.js";

export default defineConfig({
  plugins: [react(), shippedFonts(), pdfAssets()],
  base: "/",
  publicDir: "public",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    sourcemap: false,
  },
  server: { port: 1420, strictPort: true, host: "127.0.0.1" },
  test: {
    include: ["{core,library,reader,habits,designer,desktop}/**/*.test.{ts,tsx}"],
    environment: "node",
  },
});
