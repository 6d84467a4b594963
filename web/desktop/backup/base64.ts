// Base64 of book files, both ways: the standard alphabet with padding and no line breaks. Large
// files are encoded and decoded in pieces, so no step needs a second copy of the whole book.
import { CodedError, errorCodes } from "../../core/errorCodes";

interface NativeBase64 {
  toBase64?: (this: Uint8Array) => string;
}
interface NativeBase64Constructor {
  fromBase64?: (text: string) => Uint8Array;
}

const nativeEncode = (Uint8Array.prototype as NativeBase64).toBase64;
const nativeDecode = (Uint8Array as unknown as NativeBase64Constructor).fromBase64;

const binaryChunk = 32_768;

function encodeSmall(bytes: Uint8Array): string {
  if (nativeEncode) return nativeEncode.call(bytes);
  let binary = "";
  for (let at = 0; at < bytes.length; at += binaryChunk) {
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + binaryChunk) as unknown as number[]);
  }
  return btoa(binary);
}

/** The Base64 text of the bytes. */
export function bytesToBase64(bytes: Uint8Array): string {
  return encodeSmall(bytes);
}

/** Bytes per piece of an encoded book: a multiple of 3, so the pieces' texts join into one Base64 text. */
export const encodePieceBytes = 3 * 1024 * 1024;

/** The Base64 text of the bytes as consecutive pieces whose concatenation is `bytesToBase64(bytes)`. */
export function* base64Pieces(bytes: Uint8Array, pieceBytes = encodePieceBytes): Generator<string> {
  if (pieceBytes % 3 !== 0) throw new Error("A Base64 piece must hold a multiple of three bytes");
  for (let at = 0; at < bytes.length; at += pieceBytes) yield encodeSmall(bytes.subarray(at, at + pieceBytes));
}

/** Decodes Base64 text as `atob` does (padding optional, no "=" inside); throws when it is not Base64. */
export function base64ToBytes(text: string): Uint8Array {
  if (nativeDecode) {
    // The native decoder is stricter about padding than atob; the validator's rule is atob's.
    const unpadded = text.length % 4 === 0 ? text.replace(/={1,2}$/, "") : text;
    if (unpadded.length % 4 === 1 || unpadded.includes("=")) throw new CodedError(errorCodes.invalidBackup);
    return nativeDecode(unpadded);
  }
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Characters per piece when a long text is decoded: a multiple of 4. */
export const decodePieceChars = 16 * 1024 * 1024;

/** Byte count of a well-formed Base64 text of `length` characters ending in `padding` "=". */
export function decodedLength(length: number, padding: number): number {
  return Math.floor(((length - padding) * 3) / 4);
}
