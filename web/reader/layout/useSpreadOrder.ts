// The double spread's order for the open book (see pageOrder), worked out only while the reader
// shows two pages: a PDF's preferences and first page texts are read asynchronously.
import { useEffect, useMemo, useState } from "react";
import type { TextDirection } from "../../core/records";
import { htmlToText } from "../../library/conversion/htmlText";
import { firstTextDirection, pdfReadingDirection, spreadOrder, textPagesRead } from "./pageOrder";

// The minimal part of the engine's document that the order reads.
export interface OrderedPdf {
  numPages: number;
  getViewerPreferences(): Promise<unknown>;
  getPage(page: number): Promise<{ getTextContent(): Promise<{ items: readonly unknown[] }> }>;
}

interface PdfOrder {
  pdf: OrderedPdf;
  direction: TextDirection | undefined;
}

async function pdfDirection(pdf: OrderedPdf, cancelled: () => boolean): Promise<TextDirection | undefined> {
  const declared = pdfReadingDirection(await pdf.getViewerPreferences().catch(() => null));
  if (declared) return declared;
  for (let number = 1; number <= Math.min(pdf.numPages, textPagesRead) && !cancelled(); number++) {
    const content = await pdf.getPage(number).then((page) => page.getTextContent()).catch(() => ({ items: [] }));
    const text = content.items.map((item) => ((item as { str?: unknown }).str as string | undefined) ?? "").join(" ");
    const direction = firstTextDirection([text]);
    if (direction) return direction;
  }
  return undefined;
}

export function useSpreadOrder(options: {
  active: boolean;
  pdf: OrderedPdf | null;
  textPages: readonly string[];
  declared: TextDirection | undefined;
  interfaceDirection: TextDirection;
}): TextDirection {
  const { active, pdf, textPages, declared, interfaceDirection } = options;
  const textDirection = useMemo(
    () => (active && !pdf && !declared ? firstTextDirection(textPages.slice(0, textPagesRead).map(htmlToText)) : undefined),
    [active, pdf, declared, textPages],
  );
  const [pdfOrder, setPdfOrder] = useState<PdfOrder | null>(null);
  const known = pdfOrder !== null && pdfOrder.pdf === pdf;
  useEffect(() => {
    if (!active || !pdf || known) return;
    let cancelled = false;
    void pdfDirection(pdf, () => cancelled).then((direction) => {
      if (!cancelled) setPdfOrder({ pdf, direction });
    });
    return () => {
      cancelled = true;
    };
  }, [active, pdf, known]);
  const bookText = pdf ? (known ? pdfOrder.direction : undefined) : textDirection;
  return spreadOrder(declared, bookText, interfaceDirection);
}
