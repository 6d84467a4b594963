// The SHA-256 fingerprint of a book file, by which the import recognises a book already in the library.

/** Lower-case hexadecimal SHA-256 of a copy of the bytes (the caller's array is never handed on). */
export async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes.slice()));
  let hex = "";
  for (const byte of digest) hex += byte.toString(16).padStart(2, "0");
  return hex;
}
