// Reads and writes the simple PDF files that Chromium prints (classic cross-reference table, no
// object streams): objects by number, each a dictionary text and an optional stream.

/** Index just past the dictionary or array that starts at `start`, skipping strings inside it. */
function endOfValue(text, start) {
  let depth = 0;
  for (let i = start; i < text.length; ) {
    if (text.startsWith("<<", i)) {
      depth++;
      i += 2;
    } else if (text.startsWith(">>", i)) {
      depth--;
      i += 2;
      if (depth === 0) return i;
    } else if (text[i] === "<") {
      i = text.indexOf(">", i) + 1;
    } else if (text[i] === "(") {
      let nesting = 0;
      for (; i < text.length; i++) {
        if (text[i] === "\\") i++;
        else if (text[i] === "(") nesting++;
        else if (text[i] === ")" && --nesting === 0) break;
      }
      i++;
    } else {
      i++;
    }
  }
  throw new Error("unterminated dictionary");
}

/** { objects: Map<number, { dict, stream? }>, root, info } of the file's last revision. */
export function readPdf(pdf) {
  const text = pdf.toString("latin1");
  const objects = new Map();
  const header = /(\d+) 0 obj\s*/g;
  for (let match; (match = header.exec(text)); ) {
    const num = Number(match[1]);
    const start = header.lastIndex;
    if (!text.startsWith("<<", start)) {
      const end = text.indexOf("endobj", start);
      objects.set(num, { dict: text.slice(start, end).trim() });
      header.lastIndex = end;
      continue;
    }
    const end = endOfValue(text, start);
    const dict = text.slice(start, end);
    const streamStart = /^\s*stream\r?\n/.exec(text.slice(end, end + 12));
    if (!streamStart) {
      objects.set(num, { dict });
      header.lastIndex = end;
      continue;
    }
    const length = Number(/\/Length (\d+)(?!\s+\d+\s+R)/.exec(dict)?.[1]);
    if (!Number.isFinite(length)) throw new Error(`object ${num}: stream without a direct /Length`);
    const from = end + streamStart[0].length;
    objects.set(num, { dict, stream: pdf.subarray(from, from + length) });
    header.lastIndex = from + length;
  }
  const trailer = text.slice(text.lastIndexOf("trailer"));
  return {
    objects,
    root: /\/Root (\d+) 0 R/.exec(trailer)?.[1],
    info: /\/Info (\d+) 0 R/.exec(trailer)?.[1],
  };
}

/** The number of an object that a dictionary entry refers to ("/Key N 0 R"), or undefined. */
export function reference(dict, key) {
  const match = new RegExp(`/${key} (\\d+) 0 R`).exec(dict);
  return match ? Number(match[1]) : undefined;
}

/** Writes objects 1..n anew with a fresh cross-reference table. */
export function writePdf({ objects, root, info }) {
  const chunks = [Buffer.from("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", "latin1")];
  let offset = chunks[0].length;
  const size = Math.max(...objects.keys()) + 1;
  const offsets = [];
  for (let num = 1; num < size; num++) {
    const object = objects.get(num);
    if (!object) throw new Error(`object ${num} is missing`);
    offsets[num] = offset;
    const parts = [Buffer.from(`${num} 0 obj\n`, "latin1")];
    if (object.stream) {
      const dict = object.dict.replace(/\/Length \d+/, `/Length ${object.stream.length}`);
      parts.push(Buffer.from(`${dict}\nstream\n`, "latin1"), object.stream, Buffer.from("\nendstream", "latin1"));
    } else {
      parts.push(Buffer.from(object.dict, "latin1"));
    }
    parts.push(Buffer.from("\nendobj\n", "latin1"));
    const chunk = Buffer.concat(parts);
    chunks.push(chunk);
    offset += chunk.length;
  }
  let xref = `xref\n0 ${size}\n0000000000 65535 f \n`;
  for (let num = 1; num < size; num++) xref += `${String(offsets[num]).padStart(10, "0")} 00000 n \n`;
  const trailer = `trailer\n<< /Size ${size} /Root ${root} 0 R${info ? ` /Info ${info} 0 R` : ""} >>\nstartxref\n${offset}\n%%EOF\n`;
  chunks.push(Buffer.from(xref + trailer, "latin1"));
  return Buffer.concat(chunks);
}
