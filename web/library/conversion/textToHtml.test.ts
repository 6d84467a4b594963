// Plain text to paragraphs: line ends, runs of blank lines, single breaks and escaping.

import { describe, expect, it } from "vitest";
import { escapeHtml } from "./htmlText";
import { textToHtml } from "./textToHtml";

describe("textToHtml", () => {
  const cases: [string, string, string][] = [
    ["CR LF ends and three blank lines give two paragraphs", "First one.\r\n\r\n\r\n\r\nSecond one.\r\n", "<p>First one.</p><p>Second one.</p>"],
    ["a single break inside a paragraph becomes <br>", "Line one\nline two\n\nNext", "<p>Line one<br>line two</p><p>Next</p>"],
    ["lone CR counts as a line break", "a\rb\r\rc", "<p>a<br>b</p><p>c</p>"],
    ["blank lines holding spaces and tabs still separate", "a\n  \t \nb", "<p>a</p><p>b</p>"],
    ["paragraphs are trimmed, empty ones dropped", "\n\n   a  \n\n\n\n  \n\n b \n\n", "<p>a</p><p>b</p>"],
    ["markup characters are escaped, the apostrophe stays", `<b>"Tom" & 'Jerry'</b>`, "<p>&lt;b&gt;&quot;Tom&quot; &amp; 'Jerry'&lt;/b&gt;</p>"],
    ["an empty text gives no paragraph", "", ""],
    ["only white space gives no paragraph", " \r\n\t\n ", ""],
    ["one line per paragraph with no blank line anywhere", "One.\r\nTwo.\r\n  Three.  \r\n\r", "<p>One.</p><p>Two.</p><p>Three.</p>"],
    ["a single line stays one paragraph", "Only line", "<p>Only line</p>"],
  ];
  it.each(cases)("%s", (_name, text, html) => {
    expect(textToHtml(text)).toBe(html);
  });
});

describe("escapeHtml", () => {
  it.each([
    ["a & b", "a &amp; b"],
    [`<p class="x">`, "&lt;p class=&quot;x&quot;&gt;"],
    ["it's", "it's"],
  ])("%s", (text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });
});
