// Generates the Uyghur Word fixture of the direction tests with LibreOffice in headless mode: right-
// to-left paragraphs that start with a Latin word, a quotation mark or a number, a heading, a list,
// a right-to-left table, and one English left-to-right paragraph. The output is committed.
// Usage: node tools/make-uyghur-docx.mjs (needs soffice on the PATH)
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const out = path.join(root, "web", "e2e", "fixtures", "uyghur-directions.docx");

const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
const rtl = (text) => `<text:p text:style-name="R">${escape(text)}</text:p>`;

const body = [
  `<text:h text:style-name="H" text:outline-level="1">${escape("Linux يادروسى توغرىسىدا")}</text:h>`,
  rtl(`"position" خاسلىقىنىڭ قىممىتى (Linux 6.1) نەشرىدە ئۆزگەردى.`),
  rtl("Varek Reader پروگراممىسى 2024-يىلى 3 قېتىم يېڭىلاندى (1.2 ۋە 1.3 نەشرى)."),
  rtl("«كىتاب» سۆزى ئەرەبچىدىن كەلگەن، بۇ كىتاب 120 بەتلىك."),
  rtl("2026-يىلى GTK 3.24 بىلەن سىنالدى."),
  `<text:list><text:list-item>${rtl("PDF ھۆججىتى ئوقۇلىدۇ.")}</text:list-item><text:list-item>${rtl("EPUB كىتابى ئوقۇلىدۇ.")}</text:list-item></text:list>`,
  `<text:p text:style-name="L">${escape("An English paragraph stays left to right (version 2).")}</text:p>`,
  `<table:table table:style-name="T"><table:table-column table:number-columns-repeated="2"/><table:table-row>` +
    `<table:table-cell>${rtl("ئىستون 1")}</table:table-cell><table:table-cell>${rtl("ئىستون 2")}</table:table-cell>` +
    `</table:table-row></table:table>`,
].join("\n");

const flatOdt = `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles><style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="1"><style:text-properties fo:font-size="150%" fo:font-weight="bold"/></style:style></office:styles>
<office:automatic-styles>
<style:style style:name="R" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties style:writing-mode="rl-tb"/></style:style>
<style:style style:name="H" style:family="paragraph" style:parent-style-name="Heading_20_1"><style:paragraph-properties style:writing-mode="rl-tb"/></style:style>
<style:style style:name="L" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties style:writing-mode="lr-tb"/></style:style>
<style:style style:name="T" style:family="table"><style:table-properties style:writing-mode="rl-tb"/></style:style>
</office:automatic-styles>
<office:body><office:text>
${body}
</office:text></office:body></office:document>
`;

const work = mkdtempSync(path.join(tmpdir(), "varek-docx-"));
try {
  const source = path.join(work, "uyghur-directions.fodt");
  writeFileSync(source, flatOdt);
  execFileSync("soffice", [`-env:UserInstallation=file://${work}/profile`, "--headless", "--convert-to", "docx", "--outdir", work, source], { stdio: "inherit" });
  copyFileSync(path.join(work, "uyghur-directions.docx"), out);
  console.log(`wrote ${path.relative(root, out)}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
