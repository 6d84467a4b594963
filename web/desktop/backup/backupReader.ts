// Reads a chosen backup file without holding it as one text: a first pass finds the Base64 texts
// of the book files (the string members of the top-level "files" object), a second pass decodes
// everything else into a small JSON text in which each of them is a placeholder, and JSON.parse
// reads that. The result is the value JSON.parse would give for the whole file, with each book's
// file left in the chosen file until it is restored.
import { base64Form, decodeInPieces, headChars, isBase64Code, stringFileText, textPieces, type BackupFileText } from "./fileText";
import type { FileTextOf } from "./validateBackup";

export interface ReadBackup {
  value: unknown;
  fileText: FileTextOf;
}

/** A Base64 text found in the file: its content's byte range and what the checks need of it. */
export interface FoundText {
  start: number;
  end: number;
  firstPad: number;
  padding: number;
  /** A Base64 character came after an "=". */
  broken: boolean;
  head: string;
}

// The web view reads a file's slices of a few MB about three times as fast as slices of 16 MB.
const readPieceBytes = 4 * 1024 * 1024;

// Bytes above 127 decode to characters outside the alphabet whatever the decoder maps them to.
const asciiDecoder = new TextDecoder("latin1");
const notBase64 = /[^A-Za-z0-9+/]/;

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const EQUALS = 0x3d;

type Container = "object" | "array";

// What the first pass knows between bytes; the file arrives in pieces. Inside the desktop host the
// host's own scanner follows the same rule.
export class StructureScanner {
  readonly found: FoundText[] = [];
  private offset = 0;
  private readonly stack: Container[] = [];
  // Per open container: whether it is the top-level object's "files" member.
  private readonly filesLevel: boolean[] = [];
  private expectKey = false;
  private topKey: string | null = null;

  // Inside a string: its kind, whether the last byte was a backslash, and for a key of the
  // top-level object its first bytes.
  private inString: "key" | "value" | "file" | null = null;
  private escaped = false;
  private keyBytes: number[] = [];
  // Inside a file text: where it began and what has been seen of it.
  private current: FoundText | null = null;
  private pure = true;
  private headCodes: number[] = [];

  scan(piece: Uint8Array): void {
    const n = piece.length;
    let i = 0;
    while (i < n) {
      if (this.inString === "file") {
        i = this.scanFileText(piece, i);
        continue;
      }
      const c = piece[i];
      if (this.inString !== null) {
        if (this.escaped) this.escaped = false;
        else if (c === BACKSLASH) this.escaped = true;
        else if (c === QUOTE) this.endString();
        if (this.inString === "key" && this.keyBytes.length <= 64) this.keyBytes.push(c);
        i += 1;
        continue;
      }
      this.structure(c);
      i += 1;
    }
    this.offset += n;
  }

  private structure(c: number): void {
    const top = this.stack[this.stack.length - 1];
    switch (c) {
      case QUOTE: {
        if (top === "object" && this.expectKey) {
          this.inString = "key";
          this.keyBytes = this.stack.length === 1 ? [QUOTE] : [];
        } else if (this.stack.length === 2 && top === "object" && this.filesLevel[1]) {
          this.inString = "file";
        } else {
          this.inString = "value";
        }
        return;
      }
      case 0x7b: // {
      case 0x5b: // [
        this.filesLevel.push(this.stack.length === 1 && top === "object" && c === 0x7b && this.topKey === "files");
        this.stack.push(c === 0x7b ? "object" : "array");
        this.expectKey = c === 0x7b;
        return;
      case 0x7d: // }
      case 0x5d: // ]
        this.stack.pop();
        this.filesLevel.pop();
        this.expectKey = false;
        return;
      case 0x3a: // :
        this.expectKey = false;
        return;
      case 0x2c: // ,
        this.expectKey = top === "object";
        return;
      default:
        return;
    }
  }

  private endString(): void {
    if (this.inString === "key" && this.stack.length === 1) {
      this.keyBytes.push(QUOTE);
      this.topKey = this.keyBytes.length <= 64 ? parseKey(this.keyBytes) : null;
    }
    this.inString = null;
  }

  // Skips the run of Base64 alphabet characters from `from` with the engine's own text search
  // instead of one step per byte; answers where the run ends.
  private skipBase64Run(piece: Uint8Array, from: number): number {
    const quote = piece.indexOf(QUOTE, from);
    const stop = quote === -1 ? piece.length : quote;
    const run = asciiDecoder.decode(piece.subarray(from, stop)).search(notBase64);
    const end = run === -1 ? stop : from + run;
    for (let j = from; this.headCodes.length < headChars && j < end; j += 1) this.headCodes.push(piece[j]);
    return end;
  }

  // Runs through a file text until its end or the piece's end; answers the next index.
  private scanFileText(piece: Uint8Array, from: number): number {
    if (this.current === null) {
      this.current = { start: this.offset + from, end: 0, firstPad: -1, padding: 0, broken: false, head: "" };
      this.pure = true;
      this.headCodes = [];
    }
    const text = this.current;
    const n = piece.length;
    let i = from;
    if (this.pure) {
      if (text.firstPad === -1) i = this.skipBase64Run(piece, i);
      for (; i < n; i += 1) {
        const c = piece[i];
        if (isBase64Code(c)) {
          if (text.firstPad !== -1) text.broken = true;
        } else if (c === EQUALS) {
          if (text.firstPad === -1) text.firstPad = this.offset + i - text.start;
          text.padding += 1;
        } else {
          break;
        }
        if (this.headCodes.length < headChars) this.headCodes.push(c);
      }
      if (i === n) return i;
      if (piece[i] === QUOTE) {
        text.end = this.offset + i;
        text.head = String.fromCharCode(...this.headCodes);
        this.found.push(text);
        this.current = null;
        this.inString = null;
        return i + 1;
      }
      // Not a Base64 text: it stays in the JSON text as it is written.
      this.pure = false;
    }
    for (; i < n; i += 1) {
      const c = piece[i];
      if (this.escaped) this.escaped = false;
      else if (c === BACKSLASH) this.escaped = true;
      else if (c === QUOTE) {
        this.current = null;
        this.inString = null;
        return i + 1;
      }
    }
    return i;
  }
}

function parseKey(bytes: number[]): string | null {
  try {
    const key: unknown = JSON.parse(new TextDecoder().decode(Uint8Array.from(bytes)));
    return typeof key === "string" ? key : null;
  } catch {
    return null;
  }
}

async function pieceBytes(file: Blob, start: number, end: number): Promise<Uint8Array> {
  return new Uint8Array(await file.slice(start, end).arrayBuffer());
}

/** What the checks read of a found text. */
export function foundTextForm(text: FoundText): Pick<BackupFileText, "length" | "base64Form" | "padding" | "head"> {
  const length = text.end - text.start;
  return {
    length,
    base64Form: !text.broken && base64Form(length, text.firstPad, text.padding),
    padding: text.padding,
    head: (count) => text.head.slice(0, count),
  };
}

/** The member's file text: a found one by its placeholder, or the member's own string. */
export function fileTextOf(texts: Map<string, BackupFileText>): FileTextOf {
  return (member) => {
    if (typeof member !== "string") return undefined;
    return texts.get(member) ?? stringFileText(member);
  };
}

/** A found Base64 text, read from the file when its bytes are wanted. */
function sliceFileText(file: Blob, text: FoundText): BackupFileText {
  const length = text.end - text.start;
  const read = (start: number, end: number) => file.slice(text.start + start, text.start + end).text();
  return {
    ...foundTextForm(text),
    // The text is ASCII, so its bytes read as UTF-8 are its characters.
    bytes: () => decodeInPieces(length, text.padding, read),
    textPieces: () => textPieces(length, (start, end) => pieceBytes(file, text.start + start, text.start + end)),
  };
}

/** Reads and parses a backup file; rejects with the parse error when it is not JSON. */
export async function readBackupFile(file: Blob): Promise<ReadBackup> {
  const scanner = new StructureScanner();
  for (let at = 0; at < file.size; at += readPieceBytes) {
    scanner.scan(await pieceBytes(file, at, Math.min(file.size, at + readPieceBytes)));
  }

  // The rest of the file, decoded as Blob.text() decodes it, with a placeholder for each text.
  const marker = `@${crypto.randomUUID()}:`;
  const decoder = new TextDecoder();
  const parts: string[] = [];
  const keep = async (start: number, end: number) => {
    for (let at = start; at < end; at += readPieceBytes) {
      parts.push(decoder.decode(await pieceBytes(file, at, Math.min(end, at + readPieceBytes)), { stream: true }));
    }
  };
  const texts = new Map<string, BackupFileText>();
  let kept = 0;
  for (const [index, text] of scanner.found.entries()) {
    await keep(kept, text.start);
    const placeholder = marker + index;
    parts.push(placeholder);
    texts.set(placeholder, sliceFileText(file, text));
    kept = text.end;
  }
  await keep(kept, file.size);
  parts.push(decoder.decode());

  const value: unknown = JSON.parse(parts.join(""));
  return { value, fileText: fileTextOf(texts) };
}
