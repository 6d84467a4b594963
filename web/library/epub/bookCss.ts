// A book's style sheet made safe to apply beside the interface: every selector kept inside the
// book's own pages, the EPUB-prefixed properties turned into the ones browsers know, fonts renamed
// to the book's own names, and nothing that could fetch or run outside the book.

/** A font the book defines with @font-face; `source` indexes the font files its sheets name. */
export interface BookFontFace {
  family: string;
  source: number;
  descriptors: FontFaceDescriptors;
}

/** The references a sheet's url() values were turned into before scoping. */
export const fontReference = "varek-font:";
const droppedReference = "varek-none:";
export const droppedUrl = `url("${droppedReference}")`;

/** What a book's family names become: names no interface font can have. */
export const bookFamilyName = (index: number) => `varek-book-font-${index}`;

// EPUB 3.0 property aliases and the standard properties they stand for; the WebKit-prefixed form is
// written beside each, for web views that know only that one.
const aliases: Record<string, string> = {
  "-epub-hyphens": "hyphens",
  "-epub-line-break": "line-break",
  "-epub-text-align-last": "text-align-last",
  "-epub-text-combine": "text-combine-upright",
  "-epub-text-combine-horizontal": "text-combine-upright",
  "-epub-text-emphasis": "text-emphasis",
  "-epub-text-emphasis-color": "text-emphasis-color",
  "-epub-text-emphasis-position": "text-emphasis-position",
  "-epub-text-emphasis-style": "text-emphasis-style",
  "-epub-text-orientation": "text-orientation",
  "-epub-text-transform": "text-transform",
  "-epub-text-underline-position": "text-underline-position",
  "-epub-word-break": "word-break",
  "-epub-writing-mode": "writing-mode",
  "-epub-caption-side": "caption-side",
};

// Values of the aliases that the standard spells differently.
const aliasValues: Record<string, Record<string, string>> = {
  "text-combine-upright": { horizontal: "all" },
  "text-orientation": { "vertical-right": "mixed", "rotate-right": "sideways", "sideways-right": "sideways", "rotate-normal": "sideways" },
  "text-transform": { fullwidth: "full-width" },
  "text-underline-position": { alphabetic: "auto" },
};

// Properties that once ran code or bound behaviour in some engine.
const forbiddenProperties = new Set(["behavior", "-moz-binding", "-ms-behavior"]);

/** Removes comments, keeping strings as they are. */
export function stripComments(css: string): string {
  let out = "";
  for (let i = 0; i < css.length; i++) {
    const c = css[i];
    if (c === '"' || c === "'") {
      const end = stringEnd(css, i);
      out += css.slice(i, end);
      i = end - 1;
    } else if (c === "/" && css[i + 1] === "*") {
      const end = css.indexOf("*/", i + 2);
      i = end < 0 ? css.length : end + 1;
      out += " ";
    } else out += c;
  }
  return out;
}

function stringEnd(css: string, start: number): number {
  const quote = css[start];
  let i = start + 1;
  while (i < css.length && css[i] !== quote && css[i] !== "\n") i += css[i] === "\\" ? 2 : 1;
  return Math.min(i + 1, css.length);
}

/** Splits at a character that stands outside strings, brackets and parentheses. */
export function splitTopLevel(text: string, separator: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '"' || c === "'") i = stringEnd(text, i) - 1;
    else if (c === "\\") i++;
    else if (c === "(" || c === "[") depth++;
    else if ((c === ")" || c === "]") && depth > 0) depth--;
    else if (c === separator && depth === 0) {
      parts.push(text.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(text.slice(start));
  return parts;
}

interface CssRule {
  prelude: string;
  /** The block's content; undefined for a statement ended by a semicolon. */
  block?: string;
}

function parseRules(css: string): CssRule[] {
  const rules: CssRule[] = [];
  let i = 0;
  let start = 0;
  while (i < css.length) {
    const c = css[i];
    if (c === '"' || c === "'") {
      i = stringEnd(css, i);
      continue;
    }
    if (c === "\\") {
      i += 2;
      continue;
    }
    if (c === ";" && css.slice(start, i).trim().startsWith("@")) {
      rules.push({ prelude: css.slice(start, i).trim() });
      start = ++i;
      continue;
    }
    if (c === "{") {
      let depth = 1;
      let j = i + 1;
      while (j < css.length && depth > 0) {
        const d = css[j];
        if (d === '"' || d === "'") {
          j = stringEnd(css, j);
          continue;
        }
        if (d === "\\") j++;
        else if (d === "{") depth++;
        else if (d === "}") depth--;
        j++;
      }
      rules.push({ prelude: css.slice(start, i).trim(), block: css.slice(i + 1, depth === 0 ? j - 1 : j) });
      start = i = j;
      continue;
    }
    if (c === "}") start = i + 1; // a stray closing brace ends nothing
    i++;
  }
  return rules;
}

interface Declaration {
  name: string;
  value: string;
}

function parseDeclarations(block: string): Declaration[] {
  const declarations: Declaration[] = [];
  for (const part of splitTopLevel(block, ";")) {
    const colon = part.indexOf(":");
    if (colon < 0) continue;
    const written = part.slice(0, colon).trim();
    // Custom properties keep their case; every other name is case-blind.
    const name = written.startsWith("--") ? written : written.toLowerCase();
    const value = part.slice(colon + 1).trim();
    if (name !== "" && value !== "") declarations.push({ name, value });
  }
  return declarations;
}

// Only pictures made into data URLs, the book's fonts and references inside the page may stay.
function reachesOutside(value: string): boolean {
  if (/expression\s*\(|javascript:/i.test(value)) return true;
  for (const match of value.matchAll(/url\(\s*(['"]?)([^'")]*)/gi)) {
    const target = match[2].trim();
    if (!(target.startsWith("data:image/") || target.startsWith("#") || target.startsWith(fontReference))) return true;
  }
  return /@import|image-set\(\s*['"]?(?!data:)/i.test(value);
}

// A brace outside a string would end the rule it is written into (a style attribute has no block).
const opensBlock = (value: string) => /[{}]/.test(value.replace(/"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'/g, ""));

const genericFamilies = new Set(["serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui", "math", "emoji", "fangsong", "ui-serif", "ui-sans-serif", "ui-monospace", "ui-rounded"]);

const familyKey = (name: string) => name.trim().replace(/^(['"])(.*)\1$/, "$2").trim().toLowerCase();

/**
 * A font-family value where the book's own faces stand under their new names; undefined when it
 * names none of them, so that the reader's font applies.
 */
function bookFamilies(value: string, families: ReadonlyMap<string, string>): string | undefined {
  const names = splitTopLevel(value.replace(/!important\s*$/i, ""), ",");
  if (!names.some((name) => families.has(familyKey(name)))) return undefined;
  return names
    .map((name) => {
      const own = families.get(familyKey(name));
      if (own) return `"${own}"`;
      return genericFamilies.has(familyKey(name)) ? familyKey(name) : name.trim();
    })
    .join(", ");
}

function aliasDeclarations({ name, value }: Declaration): Declaration[] {
  const standard = aliases[name];
  if (!standard) return [{ name, value }];
  const mapped = value
    .split(/\s+/)
    .map((word) => aliasValues[standard]?.[word.toLowerCase()] ?? word)
    .join(" ");
  const declarations = [
    { name: `-webkit-${standard}`, value: mapped },
    { name: standard, value: mapped },
  ];
  // Engines without full-width transforms still draw a font's full-width forms.
  if (standard === "text-transform" && /full-width/.test(mapped)) declarations.push({ name: "font-variant-east-asian", value: "full-width" });
  return declarations;
}

const verticalMode = /^(vertical|tb|sideways)/i;

// A vertical box inside a page that grows downwards: its lines run 70% of the window's height
// (an intrinsic height is not reliable with upright and combined letters) and the box, as wide as
// the page at most, scrolls sideways when its columns need more room.
const verticalBox: Declaration[] = [
  { name: "inline-size", value: "70vh" },
  { name: "max-block-size", value: "100%" },
  { name: "overflow", value: "auto" },
];

function safeDeclarations(block: string, families: ReadonlyMap<string, string>, isBody: boolean): string {
  const out: string[] = [];
  for (const declaration of parseDeclarations(block).flatMap(aliasDeclarations)) {
    let { value } = declaration;
    const { name } = declaration;
    if (forbiddenProperties.has(name) || reachesOutside(value) || opensBlock(value)) continue;
    // The body's font is the reader's to choose; elsewhere the book's own fonts are kept.
    if (name === "font-family") {
      const own = isBody ? undefined : bookFamilies(value, families);
      if (own === undefined) continue;
      value = own + (/!important\s*$/i.test(declaration.value) ? " !important" : "");
    }
    if (name === "font") continue;
    // Line spacing and justification are the reader's settings; a book's centred or right-aligned
    // text keeps its place.
    if (name === "line-height" || (name === "text-align" && /^\s*(justify|start)\b/i.test(value))) continue;
    // Fixed or sticky boxes would stand over the interface; in the page they flow like the rest.
    if (name === "position" && /fixed|sticky/i.test(value)) continue;
    out.push(`${name}: ${value}`);
    if (name === "writing-mode" && verticalMode.test(value)) out.push(...verticalBox.map((d) => `${d.name}: ${d.value}`));
  }
  return out.join("; ");
}

// The root and body of a chapter are the element that holds its page.
const rootCompound = /^\s*(?:html|:root)(?![\w-])((?:[.#[:][^\s>+~]*)?)\s*(?:([>+~])\s*)?/i;
const bodyCompound = /^\s*body(?![\w-])((?:[.#[:][^\s>+~]*)?)/i;

/** The selector kept inside the scope, and whether it names the chapter's root or body itself. */
export function scopeSelector(selector: string, scope: string): { selector: string; isBody: boolean } | undefined {
  // Namespaced names: the type attribute of the EPUB namespace is carried as a data attribute.
  let rest = selector
    .replace(/\[\s*epub\s*\|\s*type/gi, "[data-epub-type")
    .replace(/(^|[\s>+~(,])(?:[\w-]+|\*)?\|(?=[\w*])/g, "$1")
    .trim();
  if (rest === "" || /:host|::slotted|::part/i.test(rest)) return undefined;
  let isBody = false;
  const root = rootCompound.exec(rest);
  if (root) {
    rest = rest.slice(root[0].length);
    if (rest === "") return { selector: scope + root[1].replace(/^:root/i, ""), isBody: true };
  }
  const body = bodyCompound.exec(rest);
  if (body) {
    isBody = body[0].length === rest.length || /^\s*$/.test(rest.slice(body[0].length));
    return { selector: scope + body[1] + rest.slice(body[0].length), isBody };
  }
  return { selector: `${scope} ${rest}`, isBody: false };
}

function scopeRules(css: string, scope: string, families: ReadonlyMap<string, string>, depth: number): string {
  const out: string[] = [];
  for (const rule of parseRules(css)) {
    if (rule.block === undefined) continue; // @import was inlined before; @charset and @namespace end here
    const at = /^@([\w-]+)/.exec(rule.prelude)?.[1].toLowerCase();
    if (at === "layer" && rule.prelude.trim().toLowerCase() !== "@layer") {
      // A named layer would rank the book's rules below the interface's: its rules stand unlayered.
      if (depth < 8) out.push(scopeRules(rule.block, scope, families, depth + 1));
      continue;
    }
    if (at === "media" || at === "supports") {
      if (depth < 8) out.push(`${rule.prelude} { ${scopeRules(rule.block, scope, families, depth + 1)} }`);
      continue;
    }
    if (at !== undefined) continue; // @font-face is taken apart beforehand; @page, @keyframes and the rest are the interface's
    const selectors = splitTopLevel(rule.prelude, ",")
      .map((s) => scopeSelector(s, scope))
      .filter((s): s is { selector: string; isBody: boolean } => s !== undefined);
    if (selectors.length === 0) continue;
    const bodyOnly = selectors.every((s) => s.isBody);
    const declarations = safeDeclarations(rule.block, families, bodyOnly);
    if (declarations !== "") out.push(`${selectors.map((s) => s.selector).join(", ")} { ${declarations} }`);
  }
  return out.join("\n");
}

const descriptorNames: Record<string, keyof FontFaceDescriptors> = {
  "font-weight": "weight",
  "font-style": "style",
  "font-stretch": "stretch",
  "unicode-range": "unicodeRange",
  "font-display": "display",
};

/** The @font-face rules of a sheet (at any depth of @media): each family with its first font file. */
export function fontFaces(css: string): { family: string; source: number; descriptors: FontFaceDescriptors }[] {
  const faces: { family: string; source: number; descriptors: FontFaceDescriptors }[] = [];
  for (const rule of parseRules(css)) {
    if (rule.block === undefined) continue;
    const at = /^@([\w-]+)/.exec(rule.prelude)?.[1].toLowerCase();
    if (at === "media" || at === "supports") faces.push(...fontFaces(rule.block));
    if (at !== "font-face") continue;
    const declarations = parseDeclarations(rule.block);
    const family = declarations.find((d) => d.name === "font-family")?.value;
    const src = declarations.find((d) => d.name === "src")?.value ?? "";
    const source = new RegExp(`url\\(\\s*['"]?${fontReference}(\\d+)`).exec(src);
    if (!family || !source) continue;
    const descriptors: FontFaceDescriptors = {};
    for (const d of declarations) {
      const key = descriptorNames[d.name];
      if (key) (descriptors as Record<string, string>)[key] = d.value;
    }
    faces.push({ family: familyKey(family), source: Number(source[1]), descriptors });
  }
  return faces;
}

/** The rules of a sheet whose url() values were resolved, kept inside the scope. */
export function scopeStyleSheet(css: string, scope: string, families: ReadonlyMap<string, string>): string {
  return scopeRules(css, scope, families, 0);
}

/**
 * An element's style attribute (its url() values resolved) as a rule of the book's sheet. The
 * selector carries the weight of three ids, so that it outranks the book's own rules as a style
 * attribute would; the body's style keeps the reader's font.
 */
export function inlineStyleRule(selector: string, style: string, families: ReadonlyMap<string, string>, isBody: boolean): string {
  const declarations = safeDeclarations(stripComments(style), families, isBody);
  return declarations === "" ? "" : `${selector}${inlineWeight} { ${declarations} }`;
}

const inlineWeight = ":not(#varek-inline):not(#varek-inline):not(#varek-inline)";
