// Recognises EPUBs whose content is encrypted (DRM): their chapters would read as noise.

import type { EpubArchive } from "./epubArchive";
import { childrenByLocalName, elementsByLocalName, parseXml } from "./xml";

// Font obfuscation is listed in the same file but hides only embedded fonts; such books read fine.
const fontObfuscation = new Set(["http://www.idpf.org/2008/embedding", "http://ns.adobe.com/pdf/enc#RC"]);

/** Whether META-INF/encryption.xml lists a resource encrypted with anything but font obfuscation. */
export async function hasEncryptedContent(archive: EpubArchive): Promise<boolean> {
  const text = await archive.text("META-INF/encryption.xml");
  if (text === undefined) return false;
  return elementsByLocalName(parseXml(text), "EncryptedData").some((data) => {
    const method = childrenByLocalName(data, "EncryptionMethod")[0];
    return !fontObfuscation.has((method?.getAttribute("Algorithm") ?? "").trim());
  });
}
