// The benchmark's books, written as raw PDF syntax: text pages, and picture pages whose uncompressed
// RGB images make the file as large as asked (a scanned book of about that size).
import { createWriteStream } from "node:fs";
import { once } from "node:events";

/**
 * Writes a PDF of `pages` pages to `file`; with `bytes`, every page also shows one RGB image so that
 * the whole file is about that size. Streams the output, so a 100 MB book never sits in memory twice.
 */
export async function writeBenchPdf(file, { pages, bytes = 0 }) {
  const out = createWriteStream(file);
  let offset = 0;
  const offsets = [];
  const write = async (chunk) => {
    const buffer = typeof chunk === "string" ? Buffer.from(chunk, "latin1") : chunk;
    offset += buffer.length;
    if (!out.write(buffer)) await once(out, "drain");
  };
  const object = async (num, ...parts) => {
    offsets[num] = offset;
    await write(`${num} 0 obj\n`);
    for (const part of parts) await write(part);
    await write("\nendobj\n");
  };

  const side = bytes > 0 ? Math.max(8, Math.floor(Math.sqrt(bytes / pages / 3))) : 0;
  // Objects: 1 catalog, 2 page tree, 3 font, then per page: page, contents and (with pictures) image.
  const perPage = side ? 3 : 2;
  const pageNum = (i) => 4 + i * perPage;
  await write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  await object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  const kids = Array.from({ length: pages }, (_, i) => `${pageNum(i)} 0 R`).join(" ");
  await object(2, `<< /Type /Pages /Kids [${kids}] /Count ${pages} >>`);
  await object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  let seed = 1;
  const pixels = Buffer.alloc(side * side * 3);
  for (let i = 0; i < pages; i++) {
    const num = pageNum(i);
    const image = side ? ` /XObject << /Im0 ${num + 2} 0 R >>` : "";
    await object(num, `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >>${image} >> /Contents ${num + 1} 0 R >>`);
    const draw = side ? "q 540 0 0 540 36 160 cm /Im0 Do Q " : "";
    const content = `${draw}BT /F1 24 Tf 36 740 Td (Benchmark page ${i + 1} of ${pages}) Tj ET`;
    await object(num + 1, `<< /Length ${content.length} >>\nstream\n${content}\nendstream`);
    if (side) {
      // Noise, so the bytes are what a scan's would be: nothing to gain from compression.
      for (let p = 0; p < pixels.length; p++) {
        seed = (seed * 1103515245 + 12345) & 0x7fffffff;
        pixels[p] = seed >> 23;
      }
      await object(
        num + 2,
        `<< /Type /XObject /Subtype /Image /Width ${side} /Height ${side} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length ${pixels.length} >>\nstream\n`,
        pixels,
        "\nendstream",
      );
    }
  }
  const count = 4 + pages * perPage;
  const xrefAt = offset;
  await write(`xref\n0 ${count}\n0000000000 65535 f \n`);
  for (let n = 1; n < count; n++) await write(`${String(offsets[n]).padStart(10, "0")} 00000 n \n`);
  await write(`trailer\n<< /Size ${count} /Root 1 0 R >>\nstartxref\n${xrefAt}\n%%EOF\n`);
  out.end();
  await once(out, "finish");
  return offset;
}
