// Builds the web interface into dist/, which the host packs into its executable.
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { copiedAssets } from "./buildAssets/index.js";

export default defineConfig({
  plugins: [react(), ...copiedAssets()],
  base: "/",
  publicDir: "public",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    sourcemap: false,
    // The libraries the entry script imports get chunks of their own, which the entry page preloads.
    rolldownOptions: {
      output: {
        codeSplitting: {
          groups: [
            { name: "react-dom", test: /node_modules[\\/](react-dom|scheduler)[\\/]/ },
            { name: "react-i18n", test: /node_modules[\\/](react|i18next|react-i18next|use-sync-external-store|zustand)[\\/]/ },
            { name: "pdfjs", test: /node_modules[\\/]pdfjs-dist[\\/]/ },
          ],
        },
      },
    },
  },
  server: { port: 1420, strictPort: true, host: "127.0.0.1" },
  test: {
    include: ["{core,library,reader,habits,designer,desktop}/**/*.test.{ts,tsx}"],
    environment: "node",
    // The theme table reads its colours from this sheet (as text), so the tests need its content.
    css: { include: [/core\/theme\/styles\/themes\.css/] },
  },
});
