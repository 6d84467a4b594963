// A book file as a backup holds it: Base64 text, kept either as a string or as a stretch of the
// chosen backup file that was never read into memory. The checks and the decoding see one form.
import { CodedError, errorCodes } from "../../core/errorCodes";
import { base64ToBytes, decodedLength, decodePieceChars } from "./base64";

export interface BackupFileText {
  /** Characters of the text. */
  readonly length: number;
  /** Base64 alphabet characters followed by at most two "=", and nothing else. */
  readonly base64Form: boolean;
  /** Number of "=" at the end (meaningful only in Base64 form). */
  readonly padding: number;
  /** The first `count` characters (at most the head the reader kept). */
  head(count: number): string;
  /** The decoded bytes; only called on a text that passed the checks. */
  bytes(): Promise<Uint8Array>;
  /** The text's own ASCII bytes in pieces of `textPieceChars`, undecoded (the host decodes them). */
  textPieces(): AsyncGenerator<Uint8Array>;
  /** Set when the text is a byte range of a file the host reads itself: the page never holds it. */
  readonly inHostFile?: { path: string; start: number; end: number };
}

/** Characters of the head that the content checks read: enough for 1,029 bytes. */
export const headChars = 1372;

const base64Char = new Uint8Array(128);
for (const c of "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") base64Char[c.charCodeAt(0)] = 1;

/** True for the 64 characters of the standard alphabet. */
export function isBase64Code(code: number): boolean {
  return code < 128 && base64Char[code] === 1;
}

/** Form of a text from the count of its Base64 characters before the first "=" and of "=" after. */
export function base64Form(length: number, firstPad: number, padding: number): boolean {
  if (padding > 2) return false;
  return padding === 0 ? firstPad === -1 : firstPad === length - padding;
}

/** Whether a text in Base64 form decodes as a whole (as `atob` decodes it). */
export function decodesWhole(text: Pick<BackupFileText, "length" | "padding">): boolean {
  if (text.padding > 0) return text.length % 4 === 0;
  return text.length % 4 !== 1;
}

export function stringFileText(text: string): BackupFileText {
  let firstPad = -1;
  let padding = 0;
  let form = true;
  for (let i = 0; i < text.length && form; i += 1) {
    const code = text.charCodeAt(i);
    if (code === 61) {
      if (firstPad === -1) firstPad = i;
      padding += 1;
    } else if (!isBase64Code(code) || firstPad !== -1) {
      form = false;
    }
  }
  return {
    length: text.length,
    base64Form: form && base64Form(text.length, firstPad, padding),
    padding,
    head: (count) => text.slice(0, count),
    bytes: async () => decodeInPieces(text.length, padding, async (start, end) => text.slice(start, end)),
    textPieces: () => textPieces(text.length, async (start, end) => new TextEncoder().encode(text.slice(start, end))),
  };
}

/**
 * Characters per undecoded piece: a multiple of 4. The web view reads a file's slices of a few MB
 * about three times as fast as slices of 16 MB.
 */
export const textPieceChars = 4 * 1024 * 1024;

/** The pieces of a text of `length` characters, read through `piece`, each as its ASCII bytes. */
export async function* textPieces(
  length: number,
  piece: (start: number, end: number) => Promise<Uint8Array>,
): AsyncGenerator<Uint8Array> {
  for (let start = 0; start < length; start += textPieceChars) {
    yield await piece(start, Math.min(length, start + textPieceChars));
  }
}

/** Decodes a Base64 text of `length` characters, read through `piece`, one piece of bytes at a time. */
export async function* decodedPieces(
  length: number,
  piece: (start: number, end: number) => Promise<string>,
): AsyncGenerator<Uint8Array> {
  for (let start = 0; start < length; start += decodePieceChars) {
    yield base64ToBytes(await piece(start, Math.min(length, start + decodePieceChars)));
  }
}

/**
 * Decodes a Base64 text of `length` characters, read through `piece`, straight into one byte array:
 * every piece but the last is a multiple of 4 characters, so each decodes on its own.
 */
export async function decodeInPieces(
  length: number,
  padding: number,
  piece: (start: number, end: number) => Promise<string>,
): Promise<Uint8Array> {
  const out = new Uint8Array(decodedLength(length, padding));
  let written = 0;
  for await (const bytes of decodedPieces(length, piece)) {
    if (written + bytes.length > out.length) throw new CodedError(errorCodes.invalidBackup);
    out.set(bytes, written);
    written += bytes.length;
  }
  if (written !== out.length) throw new CodedError(errorCodes.invalidBackup);
  return out;
}
