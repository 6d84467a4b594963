// Small PDF files made on the fly for the end-to-end tests: pages of given sizes with a line of
// Helvetica text, optional metadata, and optional password protection (RC4, revision 2).
import { createHash } from "node:crypto";

const passwordPadding = Buffer.from("28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a", "hex");

function md5(...parts) {
  const hash = createHash("md5");
  for (const part of parts) hash.update(part);
  return hash.digest();
}

function rc4(key, data) {
  const s = Array.from({ length: 256 }, (_, i) => i);
  for (let i = 0, j = 0; i < 256; i++) {
    j = (j + s[i] + key[i % key.length]) & 255;
    [s[i], s[j]] = [s[j], s[i]];
  }
  const out = Buffer.alloc(data.length);
  for (let n = 0, i = 0, j = 0; n < data.length; n++) {
    i = (i + 1) & 255;
    j = (j + s[i]) & 255;
    [s[i], s[j]] = [s[j], s[i]];
    out[n] = data[n] ^ s[(s[i] + s[j]) & 255];
  }
  return out;
}

const padPassword = (password) => Buffer.concat([Buffer.from(password, "latin1"), passwordPadding]).subarray(0, 32);

/** The standard security handler's values for 40-bit RC4 with both passwords. */
function securityHandler(user, owner, fileId) {
  const permissions = -4;
  const o = rc4(md5(padPassword(owner)).subarray(0, 5), padPassword(user));
  const p = Buffer.alloc(4);
  p.writeInt32LE(permissions);
  const key = md5(padPassword(user), o, p, fileId).subarray(0, 5);
  const u = rc4(key, passwordPadding);
  const objectKey = (num) => md5(key, Buffer.from([num & 255, (num >> 8) & 255, (num >> 16) & 255, 0, 0])).subarray(0, 10);
  return {
    dictionary: `<< /Filter /Standard /V 1 /R 2 /O <${o.toString("hex")}> /U <${u.toString("hex")}> /P ${permissions} >>`,
    encrypt: (num, data) => rc4(objectKey(num), data),
  };
}

const utf16Hex = (text) => {
  const bytes = Buffer.from(text, "utf16le").swap16();
  return Buffer.concat([Buffer.from([0xfe, 0xff]), bytes]);
};

/**
 * A PDF as a Uint8Array. pages: [{ width, height, text, lines, cjk }] (lines: more lines of text
 * under the first, 14 points apart, in 10-point type; cjk: a line of Chinese in a
 * non-embedded font with a predefined character map); font: the standard font of the text
 * (Helvetica unless given); info: { Title, Author }; password: the
 * user password that must be typed to open it; swatch: { profile, components, color }, a square
 * painted on every page in an ICC-based colour space with that embedded profile; outline: the
 * bookmarks [{ title, page, items }] (page 1-based; no page gives an item without destination);
 * direction: the reading direction of the viewer preferences, "L2R" or "R2L".
 */
export function makePdf({ pages = [{}], font = "Helvetica", info, password, swatch, outline, direction } = {}) {
  const fileId = md5(Buffer.from(JSON.stringify({ pages, info, password, swatch: swatch?.color })));
  const security = password ? securityHandler(password, `${password}-owner`, fileId) : undefined;
  const protect = (num, data) => (security ? security.encrypt(num, data) : data);
  const objects = [];
  const add = (body) => objects.push(body) && objects.length;
  const string = (num, text) => `<${protect(num, utf16Hex(text)).toString("hex")}>`;

  const viewer = direction ? ` /ViewerPreferences << /Direction /${direction} >>` : "";
  add(`<< /Type /Catalog /Pages 2 0 R${viewer} >>`);
  add(null); // the page tree, written once the pages are numbered
  add(`<< /Type /Font /Subtype /Type1 /BaseFont /${font} >>`);
  let cjkFont = "";
  if (pages.some((page) => page.cjk)) {
    const descriptor = add(
      "<< /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
    );
    const cidFont = add(
      `<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 4 >> /FontDescriptor ${descriptor} 0 R >>`,
    );
    const type0 = add(`<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H /DescendantFonts [${cidFont} 0 R] >>`);
    cjkFont = ` /F2 ${type0} 0 R`;
  }
  let colorSpace = "";
  let paint = "";
  if (swatch) {
    const profile = protect(objects.length + 1, swatch.profile);
    const profileNum = add(
      Buffer.concat([
        Buffer.from(`<< /N ${swatch.components} /Length ${profile.length} >>\nstream\n`, "latin1"),
        profile,
        Buffer.from("\nendstream", "latin1"),
      ]),
    );
    colorSpace = ` /ColorSpace << /CS0 [/ICCBased ${profileNum} 0 R] >>`;
    paint = `/CS0 cs ${swatch.color.join(" ")} sc 36 36 120 120 re f `;
  }
  const kids = pages.map(({ width = 612, height = 792, text = "", lines = [], cjk }) => {
    const escape = (line) => line.replace(/[\\()]/g, (c) => `\\${c}`);
    const escaped = escape(text);
    const more = lines.length ? ` BT /F1 10 Tf 14 TL 36 ${height - 90} Td ${lines.map((line) => `(${escape(line)}) Tj T*`).join(" ")} ET` : "";
    const cjkLine = cjk ? ` BT /F2 24 Tf 36 ${height - 120} Td <${Buffer.from(cjk, "utf16le").swap16().toString("hex")}> Tj ET` : "";
    const content = Buffer.from(`${paint}BT /F1 24 Tf 36 ${height - 60} Td (${escaped}) Tj ET${more}${cjkLine}`, "latin1");
    const contentNum = objects.length + 1;
    const stream = protect(contentNum, content);
    add(Buffer.concat([Buffer.from(`<< /Length ${stream.length} >>\nstream\n`, "latin1"), stream, Buffer.from("\nendstream", "latin1")]));
    return add(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${width} ${height}] /Resources << /Font << /F1 3 0 R${cjkFont} >>${colorSpace} >> /Contents ${contentNum} 0 R >>`,
    );
  });
  objects[1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(" ")}] /Count ${kids.length} >>`;
  if (outline) {
    // Numbers first (the items point at each other), then the bodies.
    const root = add(null);
    const number = (items) => items.map((item) => ({ ...item, num: add(null), items: number(item.items ?? []) }));
    const numbered = number(outline);
    const write = (items, parent) =>
      items.forEach((item, i) => {
        const links = [
          `/Parent ${parent} 0 R`,
          i > 0 ? `/Prev ${items[i - 1].num} 0 R` : "",
          i < items.length - 1 ? `/Next ${items[i + 1].num} 0 R` : "",
          item.items.length ? `/First ${item.items[0].num} 0 R /Last ${item.items[item.items.length - 1].num} 0 R /Count ${item.items.length}` : "",
          item.page ? `/Dest [${kids[item.page - 1]} 0 R /XYZ 0 792 0]` : "",
        ];
        objects[item.num - 1] = `<< /Title ${string(item.num, item.title)} ${links.join(" ")} >>`;
        write(item.items, item.num);
      });
    write(numbered, root);
    objects[root - 1] = `<< /Type /Outlines /First ${numbered[0].num} 0 R /Last ${numbered[numbered.length - 1].num} 0 R /Count ${numbered.length} >>`;
    objects[0] = `<< /Type /Catalog /Pages 2 0 R /Outlines ${root} 0 R${viewer} >>`;
  }
  let infoNum;
  if (info) {
    infoNum = objects.length + 1;
    add(`<< ${Object.entries(info).map(([key, value]) => `/${key} ${string(infoNum, value)}`).join(" ")} >>`);
  }
  const encryptNum = security ? add(security.dictionary) : undefined;

  const chunks = [Buffer.from("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", "latin1")];
  let offset = chunks[0].length;
  const offsets = objects.map((body, i) => {
    const chunk = Buffer.concat([Buffer.from(`${i + 1} 0 obj\n`), Buffer.from(body), Buffer.from("\nendobj\n")]);
    chunks.push(chunk);
    const at = offset;
    offset += chunk.length;
    return at;
  });
  const xref = [`xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`, ...offsets.map((o) => `${String(o).padStart(10, "0")} 00000 n \n`)];
  const trailer = [
    `/Size ${objects.length + 1}`,
    "/Root 1 0 R",
    infoNum ? `/Info ${infoNum} 0 R` : "",
    encryptNum ? `/Encrypt ${encryptNum} 0 R` : "",
    `/ID [<${fileId.toString("hex")}> <${fileId.toString("hex")}>]`,
  ].join(" ");
  chunks.push(Buffer.from(`${xref.join("")}trailer\n<< ${trailer} >>\nstartxref\n${offset}\n%%EOF\n`, "latin1"));
  return new Uint8Array(Buffer.concat(chunks));
}
