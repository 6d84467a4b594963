// Applies an open book's own styling while the reader shows it: its scoped sheet, adopted beside the
// interface's (a constructed sheet, which the page policy allows), and its fonts, loaded from their
// bytes; both are taken away when the book closes.
import { useEffect } from "react";
import type { BookStyles } from "../../library/conversion/documentTypes";

export function useBookStyles(styles: BookStyles | undefined): void {
  useEffect(() => {
    if (!styles || typeof CSSStyleSheet === "undefined" || !("adoptedStyleSheets" in document)) return;
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(styles.css);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
    const faces: FontFace[] = [];
    if (typeof FontFace !== "undefined") {
      for (const font of styles.fonts) {
        try {
          const face = new FontFace(font.family, font.bytes as Uint8Array<ArrayBuffer>, font.descriptors);
          document.fonts.add(face);
          faces.push(face);
          // A font the engine cannot read leaves its text in the next family named.
          face.load().catch(() => document.fonts.delete(face));
        } catch {
          // A descriptor the engine refuses: the text keeps the reader's font.
        }
      }
    }
    return () => {
      document.adoptedStyleSheets = document.adoptedStyleSheets.filter((s) => s !== sheet);
      for (const face of faces) document.fonts.delete(face);
    };
  }, [styles]);
}
