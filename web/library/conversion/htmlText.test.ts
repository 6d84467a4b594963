// @vitest-environment jsdom
// Reading text back out of page HTML: the words of neighbouring blocks, list items, table cells and
// broken lines stay apart, while inline markup inside a word adds nothing.

import { describe, expect, it } from "vitest";
import { htmlToText } from "./htmlText";

describe("htmlToText", () => {
  it.each([
    ["paragraphs part their words", "<p>a</p><p>b <b>c</b></p>", "a b c"],
    ["a line break parts its lines", "<p>first line<br>second line</p>", "first line second line"],
    ["list items part their words", "<ul><li>one</li><li>two</li></ul>", "one two"],
    ["table cells sit side by side", "<table><tr><td>left</td><td>right</td></tr><tr><td>next</td></tr></table>", "left right next"],
    ["a picture between blocks adds no text", "<p>above</p><p><img src='x'></p><p>below</p>", "above below"],
    ["inline markup inside a word adds nothing", "<p>un<b>break</b><i>able</i></p>", "unbreakable"],
    ["the page's own white space is not doubled", "<p>a </p>\n<p> b</p>", "a \n b"],
    ["a code block keeps its lines", "<pre><code>x = 1\ny = 2</code></pre><p>after</p>", "x = 1\ny = 2 after"],
    ["no text at either end", "<div><p>only</p></div>", "only"],
    ["an empty page", "", ""],
    ["a picture alone", "<img src='x'>", ""],
  ])("%s", (_name, html, text) => {
    expect(htmlToText(html)).toBe(text);
  });

});
