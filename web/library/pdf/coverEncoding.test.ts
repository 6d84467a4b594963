// Cover encoding where the platform cannot write WebP: JPEG of the same quality on white instead of
// the much larger PNG the platform hands back; WebP kept wherever it is written.
import { describe, expect, it } from "vitest";
import { encodeCover, type CoverCanvas } from "./covers";

interface FakeCanvas extends CoverCanvas {
  calls: string[];
}

function fakeCanvas(encodes: string[], withContext = true): FakeCanvas {
  const calls: string[] = [];
  const context = {
    set fillStyle(value: string) {
      calls.push(`fillStyle ${value}`);
    },
    fillRect: (...args: number[]) => calls.push(`fillRect ${args.join(" ")}`),
    drawImage: (_source: unknown, x: number, y: number) => calls.push(`drawImage ${x} ${y}`),
  };
  return {
    width: 200,
    height: 259,
    calls,
    toDataURL(type?: string, quality?: unknown) {
      calls.push(`encode ${type} ${quality}`);
      const given = encodes.find((prefix) => prefix === `data:${type}`) ?? "data:image/png";
      return `${given};base64,AAAA`;
    },
    getContext: (() => (withContext ? context : null)) as CoverCanvas["getContext"],
  };
}

describe("encodeCover", () => {
  it.each([
    { platform: "writes WebP", encodes: ["data:image/webp", "data:image/jpeg"], cover: "data:image/webp;base64,AAAA" },
    { platform: "gives PNG for WebP", encodes: ["data:image/jpeg"], cover: "data:image/jpeg;base64,AAAA" },
    { platform: "writes neither", encodes: [], cover: "data:image/png;base64,AAAA" },
  ])("keeps the cover small when the platform $platform", ({ encodes, cover }) => {
    const source = fakeCanvas(encodes);
    const flat = fakeCanvas(encodes);
    expect(encodeCover(source, 0.82, () => flat)).toBe(cover);
    expect(source.calls).toEqual(["encode image/webp 0.82"]);
    if (encodes.includes("data:image/webp")) {
      expect(flat.calls).toEqual([]);
    } else {
      expect([flat.width, flat.height]).toEqual([200, 259]);
      expect(flat.calls).toEqual(["fillStyle #fff", "fillRect 0 0 200 259", "drawImage 0 0", "encode image/jpeg 0.82"]);
    }
  });

  it("hands back the platform's picture when no drawing context is left for the JPEG", () => {
    expect(encodeCover(fakeCanvas([]), 0.85, () => fakeCanvas([], false))).toBe("data:image/png;base64,AAAA");
  });
});
