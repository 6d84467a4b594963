// Small text helpers shared by the converters: escaping text for HTML and reading the text back
// out of HTML with the boundaries between its blocks, lines and cells kept as white space.

const escapes: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

/** Escapes &, <, > and the double quotation mark; the apostrophe stays. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"]/g, (c) => escapes[c]);
}

// Elements whose content stands on lines of its own, cells that sit side by side, and line breaks:
// their words never run into their neighbours'.
export const partingElements: ReadonlySet<string> = new Set([
  "address", "article", "aside", "blockquote", "body", "br", "caption", "center", "dd", "details", "dialog", "div",
  "dl", "dt", "fieldset", "figcaption", "figure", "footer", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup",
  "hr", "legend", "li", "main", "menu", "nav", "ol", "option", "p", "pre", "section", "summary", "table", "tbody",
  "td", "tfoot", "th", "thead", "tr", "ul", "math", "svg",
]);

/**
 * The text of the HTML's body, empty when it has none. A block, a list item, a table cell or a line
 * break reads as a space between its words and its neighbours', as a search query spells them.
 */
export function htmlToText(html: string): string {
  const body = new DOMParser().parseFromString(html, "text/html").body;
  if (!body) return "";
  const parts: string[] = [];
  // A space is owed at a boundary and written only between two texts that have none there.
  let owed = false;
  const walk = (node: Node) => {
    for (let child = node.firstChild; child; child = child.nextSibling) {
      if (child.nodeType === Node.TEXT_NODE) {
        const data = (child as Text).data;
        if (data === "") continue;
        if (owed && parts.length > 0 && !/^\s/.test(data) && !/\s$/.test(parts[parts.length - 1])) parts.push(" ");
        owed = false;
        parts.push(data);
      } else if (child.nodeType === Node.ELEMENT_NODE) {
        const parting = partingElements.has((child as Element).localName.toLowerCase());
        owed ||= parting;
        walk(child);
        owed ||= parting;
      }
    }
  };
  walk(body);
  return parts.join("");
}
