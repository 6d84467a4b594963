// A PDF's outline as contents lines: walked depth first, parents before their children, at most
// 1,000 lines; each item's destination resolved to a page. Items that cannot be resolved, or have a
// blank title, give no line, but their children are still walked.
import type { OutlineEntry } from "../../library/conversion/documentTypes";

export const outlineEntryLimit = 1000;
export const deepestLevel = 3;

// The parts of the engine's document and outline items read here.
export interface OutlineItem {
  title?: unknown;
  dest?: unknown;
  items?: readonly OutlineItem[] | null;
}

export interface OutlinePdf {
  getOutline(): Promise<readonly OutlineItem[] | null | undefined>;
  getDestination(name: string): Promise<readonly unknown[] | null>;
  getPageIndex(ref: never): Promise<number>;
}

async function destinationPage(pdf: OutlinePdf, dest: unknown): Promise<number | null> {
  try {
    const explicit = typeof dest === "string" ? await pdf.getDestination(dest) : dest;
    if (!Array.isArray(explicit) || explicit[0] === null || explicit[0] === undefined) return null;
    const target = explicit[0];
    if (typeof target === "number") return target + 1;
    return (await pdf.getPageIndex(target as never)) + 1;
  } catch {
    return null;
  }
}

export async function pdfOutline(pdf: OutlinePdf): Promise<OutlineEntry[]> {
  const entries: OutlineEntry[] = [];
  let outline: readonly OutlineItem[] | null | undefined;
  try {
    outline = await pdf.getOutline();
  } catch {
    return entries;
  }
  // Answers false once the limit stopped the whole walk.
  const walk = async (items: readonly OutlineItem[], depth: number): Promise<boolean> => {
    for (const item of items) {
      if (entries.length >= outlineEntryLimit) return false;
      const page = await destinationPage(pdf, item.dest);
      const title = typeof item.title === "string" ? item.title.trim() : "";
      if (page !== null && title !== "") entries.push({ title, page, level: Math.min(depth, deepestLevel) });
      if (item.items && item.items.length > 0 && !(await walk(item.items, depth + 1))) return false;
    }
    return true;
  };
  await walk(outline ?? [], 0);
  return entries;
}
