// @vitest-environment jsdom
// The sentence around a selection, on small pieces of page: a converted book's paragraph, a list
// item, a PDF text-layer span, and the cases where there is no enclosing text.
import { afterEach, describe, expect, it } from "vitest";
import { sentenceContext } from "./sentenceContext";

afterEach(() => {
  document.body.innerHTML = "";
});

/** Mounts `html` and selects `text` inside the element matching `selector` (its first text). */
function select(html: string, selector: string, text: string): Range {
  document.body.innerHTML = html;
  const element = document.querySelector(selector)!;
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const at = node.textContent!.indexOf(text);
    if (at >= 0) {
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + text.length);
      return range;
    }
  }
  throw new Error(`"${text}" is not in ${selector}`);
}

/** A range from `first` in one element to `last` in another. */
function span(html: string, first: [string, string], last: [string, string]): Range {
  const start = select(html, ...first);
  const end = (() => {
    const element = document.querySelector(last[0])!;
    const node = [...element.childNodes].find((n) => n.textContent!.includes(last[1]))!;
    return { node, at: node.textContent!.indexOf(last[1]) + last[1].length };
  })();
  start.setEnd(end.node, end.at);
  return start;
}

const paragraph = "<div class='text-page'><p>The river was wide. Gulnar crossed it at dawn!   Nobody\n saw her go.</p></div>";

describe("sentenceContext", () => {
  it.each([
    ["a word in the second sentence of a paragraph", paragraph, "p", "crossed", "Gulnar crossed it at dawn!"],
    ["a word in the last sentence, white space collapsed", paragraph, "p", "Nobody", "Nobody saw her go."],
    [
      "a word inside an emphasis of a paragraph",
      "<p>First things first. A <em>quiet</em> place to read? Yes.</p>",
      "em",
      "quiet",
      "A quiet place to read?",
    ],
    [
      "a list item",
      "<ul><li>Tea is hot. Bread is fresh.</li><li>Other item.</li></ul>",
      "li",
      "Bread",
      "Bread is fresh.",
    ],
    [
      "a heading",
      "<section><h2>Chapter one. The road</h2></section>",
      "h2",
      "road",
      "The road",
    ],
    [
      "Uyghur text ended by the Arabic question mark",
      "<blockquote>سىز كىتاب ئوقۇمسىز؟ مەن ئوقۇيمەن.</blockquote>",
      "blockquote",
      "ئوقۇيمەن",
      "مەن ئوقۇيمەن.",
    ],
    [
      "text ended by the ideographic full stop",
      "<table><tr><td>我读书。 Then tea.</td></tr></table>",
      "td",
      "tea",
      "Then tea.",
    ],
    [
      "a PDF text-layer span, where no block encloses it",
      "<div class='textLayer'><span role='presentation'>Page two reads quiet. The lamp burns low.</span><br><span>Other line.</span></div>",
      ".textLayer span",
      "lamp",
      "The lamp burns low.",
    ],
    [
      "a mark not followed by white space, which ends no sentence",
      "<p>Version 2.5 is out.Really. Yes.</p>",
      "p",
      "out",
      "Version 2.5 is out.Really.",
    ],
  ])("%s", (_name, html, selector, text, expected) => {
    expect(sentenceContext(select(html, selector, text), text)).toBe(expected);
  });

  it("a selection over two sentences gives the whole paragraph", () => {
    const range = select(paragraph, "p", "wide. Gulnar");
    expect(sentenceContext(range, "wide. Gulnar")).toBe("The river was wide. Gulnar crossed it at dawn! Nobody saw her go.");
  });

  it("a selection over two sentences of a long paragraph gives its first 300 characters", () => {
    const long = `<p>${"Word ".repeat(70)}ends here. Next one starts ${"and goes on ".repeat(10)}.</p>`;
    const range = select(long, "p", "here. Next");
    const context = sentenceContext(range, "here. Next");
    expect(context).toHaveLength(300);
    expect(context.startsWith("Word Word")).toBe(true);
  });

  it("a selected text with line breaks matches the sentence with collapsed white space", () => {
    const html = "<p>One. Two words\n   here. Three.</p>";
    expect(sentenceContext(select(html, "p", "words\n   here"), "words\n   here")).toBe("Two words here.");
  });

  it("a selection from one list item into the next takes the first item's text", () => {
    const html = "<ul><li id='a'>Apples are red. Pears are green.</li><li id='b'>Plums.</li></ul>";
    const range = span(html, ["#a", "green"], ["#b", "Plums"]);
    expect(sentenceContext(range, "green.\nPlums")).toBe("Apples are red. Pears are green.");
  });

  it.each([
    ["no range", () => null],
    [
      "an enclosing element without text",
      () => {
        document.body.innerHTML = "<p id='e'><img alt=''>   </p>";
        const range = document.createRange();
        range.selectNodeContents(document.querySelector("#e")!);
        return range;
      },
    ],
  ])("with %s the selected text is the context, unchanged", (_name, makeRange) => {
    expect(sentenceContext(makeRange(), "  as selected ")).toBe("  as selected ");
  });

  it("a range in a detached text node with no element is the selected text", () => {
    const node = document.createTextNode("Alone. Here.");
    const range = document.createRange();
    range.setStart(node, 0);
    range.setEnd(node, 5);
    expect(sentenceContext(range, "Alone")).toBe("Alone");
  });
});
