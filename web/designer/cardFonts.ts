// Card fonts: the fifteen built-in faces (served as woff2 under /fonts/ukij/, or declared by the
// style sheets) and the user's own font files, stored as Base64 in the settings, each loaded into
// the page's font set once and on demand.
import { storageClient, type StorageClient } from "../core/storageClient";
import { newId } from "../core/ids";

export interface CardFont {
  id: string;
  name: string;
  family: string;
  /** File stems under /fonts/ukij/ (.woff2): the regular face, then the bold one. */
  files?: string[];
  custom?: true;
}

export function cardFontEntry(id: string, name: string, boldFile?: string): CardFont {
  return { id, name, family: name, files: boldFile ? [id, boldFile] : [id] };
}

export const builtInCardFonts: readonly CardFont[] = [
  { id: "ukij-ekran", name: "UKIJ Ekran", family: "UKIJ Ekran" },
  cardFontEntry("ukij-tuz", "UKIJ Tuz", "ukij-tuz-bold"),
  cardFontEntry("ukij-tuz-varek", "UKIJ Tuz Varek"),
  cardFontEntry("ukij-basma", "UKIJ Basma"),
  cardFontEntry("ukij-nasq", "UKIJ Nasq", "ukij-nasq-bold"),
  { id: "noto-naskh", name: "Noto Naskh Arabic", family: "Noto Naskh Arabic" },
  cardFontEntry("ukij-kufi", "UKIJ Kufi"),
  cardFontEntry("ukij-tuz-tom", "UKIJ Tuz Tom"),
  cardFontEntry("ukij-sulus", "UKIJ Sulus"),
  cardFontEntry("ukij-diwani", "UKIJ Diwani"),
  cardFontEntry("ukij-ruqi", "UKIJ Ruqi"),
  cardFontEntry("ukij-qolyazma", "UKIJ Qolyazma"),
  cardFontEntry("ukij-tor", "UKIJ Tor"),
  cardFontEntry("ukij-zilwa", "UKIJ Zilwa"),
  cardFontEntry("ukij-mejnun", "UKIJ Mejnun"),
];

/** The default card font, and the one drawn for a font that is not in the list. */
export const defaultCardFont: CardFont = builtInCardFonts[1];

export const userFontMaxBytes = 15 * 1024 * 1024;
export const userFontAccept = ".ttf,.otf,.woff,.woff2,font/ttf,font/otf,font/woff,font/woff2";

/** Where the page's fonts come from; tests give their own. */
export interface FontPlatform {
  /** Makes a face of the family from a URL or bytes, loads it and adds it to the page's font set. */
  addFace(family: string, source: string | ArrayBuffer, weight: string): Promise<void>;
  /** Loads a family the style sheets declare, by a font text. */
  loadDeclared(fontText: string): Promise<void>;
}

export const pageFonts: FontPlatform = {
  async addFace(family, source, weight) {
    const face = new FontFace(family, typeof source === "string" ? `url("${source}")` : source, { weight });
    await face.load();
    document.fonts.add(face);
  },
  async loadDeclared(fontText) {
    await document.fonts.load(fontText);
  },
};

export type FontStorage = Pick<StorageClient, "get" | "put" | "remove">;

/** One promise per font id while it has not failed, for the page's whole life. */
export const cardFontCache = new Map<string, Promise<void>>();

const fontKey = (id: string) => `font:${id}`;

export function builtInFontUrl(file: string): string {
  return `/fonts/ukij/${file}.woff2`;
}

export function loadCardFont(
  font: CardFont,
  platform: FontPlatform = pageFonts,
  storage: FontStorage = storageClient,
): Promise<void> {
  const cached = cardFontCache.get(font.id);
  if (cached) return cached;
  const loading = startLoading(font, platform, storage);
  cardFontCache.set(font.id, loading);
  loading.catch(() => {
    if (cardFontCache.get(font.id) === loading) cardFontCache.delete(font.id);
  });
  return loading;
}

async function startLoading(font: CardFont, platform: FontPlatform, storage: FontStorage): Promise<void> {
  if (font.custom) {
    const text = await storage.get<string>("settings", fontKey(font.id));
    if (typeof text !== "string") throw new Error("FONT_MISSING");
    await platform.addFace(font.family, fromBase64(text).buffer as ArrayBuffer, "400");
    return;
  }
  if (!font.files || font.files.length === 0) {
    await platform.loadDeclared(`40px "${font.family}"`);
    return;
  }
  await Promise.all(font.files.map((file, i) => platform.addFace(font.family, builtInFontUrl(file), i === 0 ? "400" : "700")));
}

/** The name a font file is listed under: without its font ending, at most 60 characters. */
export function userFontName(fileName: string): string {
  const bare = fileName.replace(/\.(ttf|otf|woff2?)$/i, "").trim();
  const name = Array.from(bare).slice(0, 60).join("");
  return name === "" ? "Font" : name;
}

export function userFontEntry(fileName: string, id: string = newId()): CardFont {
  return { id, name: userFontName(fileName), family: `varek-custom-${id}`, custom: true };
}

// Changes of the "fonts" list read it, change it and write it back; they run one after the other,
// so two quick adds keep both and two removals leave neither. A listing waits its turn as well and
// so never answers a list older than a change begun before it.
let fontListTurn: Promise<unknown> = Promise.resolve();

function inTurn<T>(work: () => Promise<T>): Promise<T> {
  const run = fontListTurn.then(work, work);
  fontListTurn = run.catch(() => {});
  return run;
}

async function readFontList(storage: FontStorage): Promise<CardFont[]> {
  const list = await storage.get<CardFont[]>("settings", "fonts");
  return Array.isArray(list) ? list : [];
}

export function listUserFonts(storage: FontStorage = storageClient): Promise<CardFont[]> {
  return inTurn(() => readFontList(storage));
}

export async function addUserFont(
  file: File,
  platform: FontPlatform = pageFonts,
  storage: FontStorage = storageClient,
): Promise<CardFont> {
  if (file.size > userFontMaxBytes) throw new Error("FONT_TOO_LARGE");
  const bytes = await file.arrayBuffer();
  const entry = userFontEntry(file.name);
  try {
    await platform.addFace(entry.family, bytes.slice(0), "400");
  } catch {
    throw new Error("FONT_INVALID");
  }
  cardFontCache.set(entry.id, Promise.resolve());
  // The bytes go first, so the list never names a font whose bytes were not stored; when the list
  // cannot be written, the bytes are taken back out rather than left behind unlisted.
  await storage.put("settings", fontKey(entry.id), toBase64(new Uint8Array(bytes)));
  try {
    await inTurn(async () => {
      const list = await readFontList(storage);
      await storage.put("settings", "fonts", [...list, entry]);
    });
  } catch (error) {
    cardFontCache.delete(entry.id);
    await storage.remove("settings", fontKey(entry.id)).catch(() => {});
    throw error;
  }
  return entry;
}

export function removeUserFont(id: string, storage: FontStorage = storageClient): Promise<void> {
  return inTurn(async () => {
    const list = await readFontList(storage);
    await storage.put("settings", "fonts", list.filter((font) => font.id !== id));
    await storage.remove("settings", fontKey(id));
  });
}

export function toBase64(bytes: Uint8Array): string {
  // Pieces joined once: appending to one growing text, or spreading large pieces, is many times slower.
  const parts: string[] = [];
  const chunk = 8192;
  for (let i = 0; i < bytes.length; i += chunk) {
    parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + chunk) as unknown as number[]));
  }
  return btoa(parts.join(""));
}

export function fromBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
