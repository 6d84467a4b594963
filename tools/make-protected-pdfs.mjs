// Generates the password-protected PDFs of the import tests (AES-256, made with qpdf) into
// web/e2e/fixtures/; run once with qpdf installed, the outputs are committed.
// Usage: node tools/make-protected-pdfs.mjs
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { protectedPdfs } from "../web/e2e/lib/importFixtures.mjs";
import { makePdf } from "../web/e2e/lib/pdfFixtures.mjs";

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const out = path.join(root, "web", "e2e", "fixtures");

const work = mkdtempSync(path.join(tmpdir(), "varek-protected-"));
try {
  for (const file of Object.values(protectedPdfs)) {
    const plain = path.join(work, file.name);
    const pages = Array.from({ length: file.pages }, (_, i) => ({ text: `${file.title}, page ${i + 1}` }));
    writeFileSync(plain, makePdf({ pages, info: { Title: file.title, Author: file.author } }));
    execFileSync("qpdf", ["--static-id", "--encrypt", file.password, `${file.password}-owner`, "256", "--", plain, path.join(out, file.name)]);
    console.log(`wrote ${path.relative(root, path.join(out, file.name))}`);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
