// Snapshot pictures encoded and decoded: an encoder that hands back nothing, an empty picture or
// the wrong type is a failure, and a kept PNG comes back byte for byte.
import { describe, expect, it } from "vitest";
import { canvasToBlob, pngBytesOf, pngDataUrl, type EncodableCanvas, type SnapshotMime } from "./snapshotEncoding";

const pngSignature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

function canvas(answer: (mime: string) => Blob | null, size = { width: 4, height: 3 }) {
  const calls: { mime: string | undefined; quality: unknown }[] = [];
  const stand: EncodableCanvas = {
    ...size,
    toBlob(callback, mime, quality) {
      calls.push({ mime, quality });
      setTimeout(() => callback(answer(mime ?? "image/png")), 0);
    },
  };
  return { stand, calls };
}

const picture = (type: string, bytes = pngSignature) => new Blob([new Uint8Array(bytes)], { type });

describe("encoding a canvas", () => {
  it.each<[string, SnapshotMime, (mime: string) => Blob | null, boolean]>([
    ["a PNG the encoder made", "image/png", (mime) => picture(mime), true],
    ["a JPEG the encoder made", "image/jpeg", (mime) => picture(mime, [0xff, 0xd8, 0xff]), true],
    ["no blob at all", "image/png", () => null, false],
    ["an empty blob", "image/png", (mime) => new Blob([], { type: mime }), false],
    ["a PNG handed back for a JPEG", "image/jpeg", () => picture("image/png"), false],
  ])("%s", async (_name, mime, answer, accepted) => {
    const { stand, calls } = canvas(answer);
    const encoded = canvasToBlob(stand, mime);
    if (accepted) expect((await encoded).type).toBe(mime);
    else await expect(encoded).rejects.toThrow(/could not be encoded/);
    expect(calls).toEqual([{ mime, quality: mime === "image/jpeg" ? 0.95 : undefined }]);
  });

  it.each([
    ["no width", { width: 0, height: 10 }],
    ["no height", { width: 10, height: 0 }],
  ])("a canvas with %s fails without asking the encoder", async (_name, size) => {
    const { stand, calls } = canvas((mime) => picture(mime), size);
    await expect(canvasToBlob(stand, "image/png")).rejects.toThrow(/no pixels/);
    expect(calls).toEqual([]);
  });
});

describe("kept PNG data URLs", () => {
  it("a large PNG comes back byte for byte", async () => {
    const bytes = Uint8Array.from({ length: 100_003 }, (_, i) => (i * 7919) % 256);
    bytes.set(pngSignature);
    const url = await pngDataUrl(new Blob([bytes], { type: "image/png" }));
    expect(url.startsWith("data:image/png;base64,iVBORw0KGg")).toBe(true);
    // Several encoding chunks; compared as one buffer, which is fast where an element-wise diff is not.
    expect(Buffer.from(pngBytesOf(url)).equals(Buffer.from(bytes))).toBe(true);
  });

  it("an empty PNG makes no data URL", async () => {
    await expect(pngDataUrl(new Blob([], { type: "image/png" }))).rejects.toThrow(/empty/);
  });

  it.each([
    ["the empty URL of a canvas that could not be encoded", "data:,", /not a PNG/],
    ["a JPEG", "data:image/jpeg;base64,/9j/4AAQ", /not a PNG/],
    ["a PNG URL without data", "data:image/png;base64,", /empty/],
    ["data that is not Base64", "data:image/png;base64,***", /not Base64/],
  ])("%s gives no bytes", (_name, url, error) => {
    expect(() => pngBytesOf(url)).toThrow(error);
  });
});
