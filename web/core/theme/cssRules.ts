// A small reader of plain style-sheet rules, enough for our own theme sheet: the declarations of
// each selector, so the theme table can be read from the sheet that draws it.

/** The declarations of every plain rule, by selector (comments dropped, at-rules flattened). */
export function cssRules(css: string): Map<string, Record<string, string>> {
  const found = new Map<string, Record<string, string>>();
  const plain = css.replace(/\/\*[\s\S]*?\*\//g, "");
  for (const match of plain.matchAll(/([^{}]+)\{([^{}]*)\}/g)) {
    const declarations: Record<string, string> = {};
    for (const part of match[2].split(";")) {
      const colon = part.indexOf(":");
      if (colon > 0) declarations[part.slice(0, colon).trim()] = part.slice(colon + 1).trim();
    }
    for (const selector of match[1].split(",")) {
      const key = selector.trim().replace(/\s+/g, " ");
      found.set(key, { ...found.get(key), ...declarations });
    }
  }
  return found;
}
