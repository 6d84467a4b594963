// Reads a PDF's outline once per opened document; a failure leaves the contents empty, silently.
import { useEffect, useState } from "react";
import type { OutlineEntry } from "../../library/conversion/documentTypes";
import { pdfOutline, type OutlinePdf } from "./pdfOutline";

const none: OutlineEntry[] = [];

export function usePdfOutline(pdf: OutlinePdf | null): readonly OutlineEntry[] {
  const [read, setRead] = useState<{ pdf: OutlinePdf; entries: OutlineEntry[] } | null>(null);
  useEffect(() => {
    if (!pdf) return;
    let current = true;
    pdfOutline(pdf)
      .then((entries) => {
        if (current) setRead({ pdf, entries });
      })
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [pdf]);
  return read && read.pdf === pdf ? read.entries : none;
}
