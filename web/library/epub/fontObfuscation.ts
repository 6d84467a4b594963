// Undoes the font obfuscation of EPUB books (the IDPF algorithm and Adobe's older one), which
// scrambles the start of each embedded font with a key made from the book's identifier.

import type { EpubArchive } from "./epubArchive";
import { childrenByLocalName, elementsByLocalName, parseXml } from "./xml";

const idpf = "http://www.idpf.org/2008/embedding";
const adobe = "http://ns.adobe.com/pdf/enc#RC";

/** The algorithm of each obfuscated file, by its path in the archive. */
export async function obfuscatedFiles(archive: EpubArchive): Promise<Map<string, string>> {
  const files = new Map<string, string>();
  const text = await archive.text("META-INF/encryption.xml");
  if (text === undefined) return files;
  for (const data of elementsByLocalName(parseXml(text), "EncryptedData")) {
    const algorithm = (childrenByLocalName(data, "EncryptionMethod")[0]?.getAttribute("Algorithm") ?? "").trim();
    const uri = elementsByLocalName(data, "CipherReference")[0]?.getAttribute("URI");
    if ((algorithm === idpf || algorithm === adobe) && uri) files.set(decodeURIComponent(uri).replace(/^\/+/, ""), algorithm);
  }
  return files;
}

/** The package's unique identifier: the dc:identifier that its unique-identifier attribute names. */
export function uniqueIdentifier(opf: Document): string {
  const id = elementsByLocalName(opf, "package")[0]?.getAttribute("unique-identifier");
  const identifiers = elementsByLocalName(opf, "identifier");
  const named = identifiers.find((element) => element.getAttribute("id") === id) ?? identifiers[0];
  return named?.textContent ?? "";
}

async function idpfKey(identifier: string): Promise<Uint8Array> {
  const cleaned = identifier.replace(/[ \t\r\n]/g, "");
  return new Uint8Array(await crypto.subtle.digest("SHA-1", new TextEncoder().encode(cleaned)));
}

function adobeKey(identifier: string): Uint8Array {
  const hex = identifier.replace(/^urn:uuid:/i, "").replace(/[^0-9a-f]/gi, "");
  const key = new Uint8Array(16);
  for (let i = 0; i < 16 && i * 2 + 1 < hex.length; i++) key[i] = parseInt(hex.slice(i * 2, i * 2 + 2), 16);
  return key;
}

/** The font's bytes as its maker wrote them; the input is left untouched. */
export async function deobfuscateFont(bytes: Uint8Array, algorithm: string, identifier: string): Promise<Uint8Array> {
  const key = algorithm === idpf ? await idpfKey(identifier) : adobeKey(identifier);
  const length = Math.min(bytes.length, algorithm === idpf ? 1040 : 1024);
  const out = bytes.slice();
  for (let i = 0; i < length; i++) out[i] ^= key[i % key.length];
  return out;
}
