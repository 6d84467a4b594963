// Snapshot pictures as files and records: a canvas encoded as PNG or JPEG, a PNG as the data URL a
// record keeps, and a kept record's data URL back to its PNG bytes. An encoder that hands back
// nothing (no blob, or the empty "data:," of a canvas it cannot encode) is a failure, so that an
// empty picture is never saved or kept.
export type SnapshotMime = "image/png" | "image/jpeg";

export const jpegQuality = 0.95;
const pngDataUrlPrefix = "data:image/png;base64,";

export class SnapshotEncodingError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "SnapshotEncodingError";
  }
}

/** What is encoded: a canvas, or a test's stand-in for one. */
export type EncodableCanvas = Pick<HTMLCanvasElement, "width" | "height" | "toBlob">;

/** The canvas as an image of the type (JPEG at quality 0.95); rejects when the encoder gives nothing. */
export function canvasToBlob(canvas: EncodableCanvas, mime: SnapshotMime): Promise<Blob> {
  return new Promise((resolve, reject) => {
    if (!(canvas.width > 0 && canvas.height > 0)) {
      reject(new SnapshotEncodingError("The picture has no pixels"));
      return;
    }
    canvas.toBlob(
      (blob) => {
        // Some engines hand back an empty blob, or one of another type, when they cannot encode.
        if (blob && blob.size > 0 && blob.type === mime) resolve(blob);
        else reject(new SnapshotEncodingError(`The picture could not be encoded as ${mime}`));
      },
      mime,
      mime === "image/jpeg" ? jpegQuality : undefined,
    );
  });
}

/** The PNG as a data URL of media type image/png with Base64 data. */
export async function pngDataUrl(png: Blob): Promise<string> {
  const bytes = new Uint8Array(await png.arrayBuffer());
  if (bytes.length === 0) throw new SnapshotEncodingError("The picture is empty");
  return pngDataUrlPrefix + bytesToBase64(bytes);
}

/** The PNG bytes a kept snapshot's data URL holds; rejects any other or empty image. */
export function pngBytesOf(dataUrl: string): Uint8Array {
  if (!dataUrl.startsWith(pngDataUrlPrefix)) throw new SnapshotEncodingError("The snapshot is not a PNG data URL");
  const bytes = base64ToBytes(dataUrl.slice(pngDataUrlPrefix.length));
  if (bytes.length === 0) throw new SnapshotEncodingError("The snapshot is empty");
  return bytes;
}

// Large pictures: the text is built in chunks, since one call with millions of arguments fails.
const chunk = 0x8000;

function bytesToBase64(bytes: Uint8Array): string {
  let text = "";
  for (let start = 0; start < bytes.length; start += chunk) {
    text += String.fromCharCode(...bytes.subarray(start, start + chunk));
  }
  return btoa(text);
}

function base64ToBytes(base64: string): Uint8Array {
  let text: string;
  try {
    text = atob(base64);
  } catch {
    throw new SnapshotEncodingError("The snapshot's data is not Base64");
  }
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}
