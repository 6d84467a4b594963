// Card fonts: user-font names and the size limit, what is stored (and taken back when the list
// cannot be written), loading once per font with a retry after a failure, and missing bytes.
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  addUserFont,
  builtInCardFonts,
  cardFontCache,
  listUserFonts,
  loadCardFont,
  removeUserFont,
  userFontMaxBytes,
  userFontName,
  type CardFont,
  type FontPlatform,
  type FontStorage,
} from "./cardFonts";

// Fonts begin with one of these four-byte tags; anything else does not load.
const fontTags = ["\0\x01\0\0", "OTTO", "wOFF", "wOF2"];

function fakePlatform(failUrls = false) {
  const faces: Array<{ family: string; source: string | number; weight: string }> = [];
  const platform: FontPlatform = {
    async addFace(family, source, weight) {
      if (typeof source === "string") {
        if (failUrls) throw new Error("NetworkError");
      } else if (!fontTags.includes(new TextDecoder("latin1").decode(new Uint8Array(source).subarray(0, 4)))) {
        throw new Error("invalid font data");
      }
      faces.push({ family, source: typeof source === "string" ? source : source.byteLength, weight });
    },
    loadDeclared: vi.fn(async () => {}),
  };
  return { platform, faces };
}

function memoryStorage(failPut?: (id: string) => boolean) {
  const values = new Map<string, unknown>();
  const storage: FontStorage = {
    async get<T>(_collection: string, id: string) {
      return values.get(id) as T | undefined;
    },
    async put(_collection, id, value) {
      if (failPut?.(id)) throw new Error("disk full");
      values.set(id, JSON.parse(JSON.stringify(value)));
    },
    async remove(_collection, id) {
      values.delete(id);
    },
  };
  return { storage, values };
}

function fontFile(name: string, size = 64, tag = "OTTO"): File {
  const bytes = new Uint8Array(size);
  bytes.set(new TextEncoder().encode(tag).subarray(0, 4));
  return new File([bytes], name);
}

afterEach(() => cardFontCache.clear());

describe("user-font names", () => {
  it.each([
    ["the ending is dropped", "Amiri.ttf", "Amiri"],
    ["an upper-case ending too", "My Font.WOFF2", "My Font"],
    ["woff", "a.woff", "a"],
    ["otf", "b.Otf", "b"],
    ["only the final ending", "x.ttf.otf", "x.ttf"],
    ["other endings stay", "font.zip", "font.zip"],
    ["a name that is only the ending is Font", ".ttf", "Font"],
    ["80 characters are cut to 60", `${"n".repeat(80)}.ttf`, "n".repeat(60)],
  ])("%s", (_name, fileName, shown) => {
    expect(userFontName(fileName)).toBe(shown);
  });
});

describe("adding a user font", () => {
  it("stores the bytes under font:<id> and the entry at the end of the list", async () => {
    const { platform, faces } = fakePlatform();
    const { storage, values } = memoryStorage();
    values.set("fonts", [{ id: "old", name: "Old", family: "varek-custom-old", custom: true }]);
    const font = await addUserFont(fontFile("Nice.otf", 10), platform, storage);
    expect(font).toEqual({ id: font.id, name: "Nice", family: `varek-custom-${font.id}`, custom: true });
    expect((values.get("fonts") as CardFont[]).map((f) => f.id)).toEqual(["old", font.id]);
    expect(atob(values.get(`font:${font.id}`) as string).slice(0, 4)).toBe("OTTO");
    expect(faces).toEqual([{ family: font.family, source: 10, weight: "400" }]);
    // Already in the page: loading it again reads nothing.
    const get = vi.spyOn(storage, "get");
    await loadCardFont(font, platform, storage);
    expect(get).not.toHaveBeenCalled();
  });

  it.each([
    ["exactly 15 MiB is accepted", userFontMaxBytes, "ok"],
    ["one byte more is refused", userFontMaxBytes + 1, "FONT_TOO_LARGE"],
  ])("%s", async (_name, size, outcome) => {
    const { platform } = fakePlatform();
    const { storage, values } = memoryStorage();
    // Only the size is checked before reading, so the file reports its size and reads a small font.
    const small = fontFile("big.ttf", 16, "\0\x01\0\0");
    const file = { size, name: "big.ttf", arrayBuffer: () => small.arrayBuffer() } as unknown as File;
    const added = addUserFont(file, platform, storage);
    if (outcome === "ok") {
      await expect(added).resolves.toMatchObject({ name: "big" });
    } else {
      await expect(added).rejects.toThrow(outcome);
      expect(values.size).toBe(0);
    }
  });

  it("refuses a text file named .ttf and stores nothing", async () => {
    const { platform } = fakePlatform();
    const { storage, values } = memoryStorage();
    await expect(addUserFont(new File(["just some words"], "notes.ttf"), platform, storage)).rejects.toThrow("FONT_INVALID");
    expect(values.size).toBe(0);
  });

  it("takes the bytes back out when the list cannot be written", async () => {
    const { platform } = fakePlatform();
    const { storage, values } = memoryStorage((id) => id === "fonts");
    await expect(addUserFont(fontFile("a.ttf"), platform, storage)).rejects.toThrow("disk full");
    expect([...values.keys()]).toEqual([]);
    expect(cardFontCache.size).toBe(0);
  });

  it("stores nothing in the list when the bytes cannot be written", async () => {
    const { platform } = fakePlatform();
    const { storage, values } = memoryStorage((id) => id.startsWith("font:"));
    await expect(addUserFont(fontFile("a.ttf"), platform, storage)).rejects.toThrow("disk full");
    expect(values.size).toBe(0);
  });

  it("removing a font takes it out of the list and deletes its bytes", async () => {
    const { platform } = fakePlatform();
    const { storage, values } = memoryStorage();
    const first = await addUserFont(fontFile("a.ttf"), platform, storage);
    const second = await addUserFont(fontFile("b.ttf"), platform, storage);
    await removeUserFont(first.id, storage);
    expect((await listUserFonts(storage)).map((f) => f.id)).toEqual([second.id]);
    expect(values.has(`font:${first.id}`)).toBe(false);
    expect(values.has(`font:${second.id}`)).toBe(true);
  });
});

describe("overlapping changes of the font list", () => {
  it("keeps both of two quick adds, and two quick removals leave neither", async () => {
    const { platform } = fakePlatform();
    const { storage, values } = memoryStorage();
    const [a, b] = await Promise.all([addUserFont(fontFile("a.ttf"), platform, storage), addUserFont(fontFile("b.ttf"), platform, storage)]);
    expect((await listUserFonts(storage)).map((f) => f.id).sort()).toEqual([a.id, b.id].sort());
    await Promise.all([removeUserFont(a.id, storage), removeUserFont(b.id, storage)]);
    expect(await listUserFonts(storage)).toEqual([]);
    expect([...values.keys()].filter((key) => key.startsWith("font:"))).toEqual([]);
  });

  it("answers a listing asked for after a change with the changed list", async () => {
    const { platform } = fakePlatform();
    const { storage } = memoryStorage();
    const kept = await addUserFont(fontFile("kept.ttf"), platform, storage);
    const removal = removeUserFont(kept.id, storage);
    const listing = listUserFonts(storage);
    await removal;
    expect(await listing).toEqual([]);
  });
});

describe("loading card fonts", () => {
  const tuz = builtInCardFonts[1];

  it("fetches the regular and bold files of a built-in font once, however often it is asked", async () => {
    const { platform, faces } = fakePlatform();
    const { storage } = memoryStorage();
    const first = loadCardFont(tuz, platform, storage);
    expect(loadCardFont(tuz, platform, storage)).toBe(first);
    await first;
    await loadCardFont(tuz, platform, storage);
    expect(faces).toEqual([
      { family: "UKIJ Tuz", source: "/fonts/ukij/ukij-tuz.woff2", weight: "400" },
      { family: "UKIJ Tuz", source: "/fonts/ukij/ukij-tuz-bold.woff2", weight: "700" },
    ]);
  });

  it("tries again after a failed load", async () => {
    const failing = fakePlatform(true);
    const { storage } = memoryStorage();
    await expect(loadCardFont(tuz, failing.platform, storage)).rejects.toThrow("NetworkError");
    const working = fakePlatform();
    await loadCardFont(tuz, working.platform, storage);
    expect(working.faces).toHaveLength(2);
  });

  it("asks the page for a font the style sheets declare", async () => {
    const { platform } = fakePlatform();
    await loadCardFont(builtInCardFonts[0], platform, memoryStorage().storage);
    expect(platform.loadDeclared).toHaveBeenCalledWith('40px "UKIJ Ekran"');
  });

  it("rejects a user font whose bytes are missing with FONT_MISSING, and tries again later", async () => {
    const { platform, faces } = fakePlatform();
    const { storage, values } = memoryStorage();
    const font: CardFont = { id: "gone", name: "Gone", family: "varek-custom-gone", custom: true };
    await expect(loadCardFont(font, platform, storage)).rejects.toThrow("FONT_MISSING");
    values.set("font:gone", btoa("wOF2 and more"));
    await loadCardFont(font, platform, storage);
    expect(faces).toEqual([{ family: "varek-custom-gone", source: 13, weight: "400" }]);
  });

  it("lists fifteen built-in fonts with ukij-tuz second", () => {
    expect(builtInCardFonts).toHaveLength(15);
    expect(builtInCardFonts[1].id).toBe("ukij-tuz");
    expect(builtInCardFonts.filter((f) => f.files).map((f) => f.files!.length)).toHaveLength(13);
  });
});
