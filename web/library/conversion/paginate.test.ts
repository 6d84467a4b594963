// @vitest-environment jsdom
// Pagination by text weight: the page budget, picture weight, blocks never split, large containers
// opened and small ones kept whole.

import { describe, expect, it } from "vitest";
import { flattenBlocks, paginateHtml } from "./paginate";

const text = (n: number, letter = "a") => letter.repeat(n);
const p = (n: number, letter = "a") => `<p>${text(n, letter)}</p>`;
const img = `<img src="data:image/png;base64,AAAA">`;

// Pages as lists of block sizes, e.g. "p1100 p1100 | p1101".
function shape(pages: string[]): string {
  return pages
    .map((page) => {
      const body = new DOMParser().parseFromString(`<body>${page}</body>`, "text/html").body;
      return Array.from(body.children)
        .map((el) => `${el.localName}${el.textContent?.length || ""}`)
        .join(" ");
    })
    .join(" | ");
}

describe("paginateHtml", () => {
  const cases: [string, string, string][] = [
    ["1,100 + 1,100 fill one page exactly", p(1100) + p(1100), "p1100 p1100"],
    ["1,100 + 1,101 take two pages", p(1100) + p(1101), "p1100 | p1101"],
    ["a paragraph of 5,000 fills a page of its own, the next starts a new page", p(10) + p(5000) + p(10), "p10 | p5000 | p10"],
    ["two heavy blocks in a row each get a page", p(3000) + p(3000), "p3000 | p3000"],
    ["three pictures and 400 characters fit (2,200)", img + img + img + p(400), "img img img p400"],
    ["three pictures and 500 characters do not fit", img + img + img + p(500), "img img img | p500"],
    ["a figure with two pictures weighs 1,200 plus its caption", `<figure>${img}${img}<figcaption>${text(1000)}</figcaption></figure>` + p(1), "figure1000 | p1"],
    ["a picture-only block counts though it has no text", p(2000) + img, "p2000 | img"],
    ["blank paragraphs and white space between blocks are skipped", `${p(5)}\n  <p>   </p>\n${p(5)}`, "p5 p5"],
    ["a rule and an empty table weigh nothing: they end a full page", p(2200) + `<hr><table></table>` + p(10), "p2200 hr table | p10"],
    ["a rule that opens the book stays with the heavy block after it", `<hr>` + p(3000) + p(1), "hr p3000 | p1"],
    ["loose text becomes a paragraph", `hello <b>x</b>`, "p6 b1"],
    ["comments are not blocks", `<!-- note -->${p(3)}`, "p3"],
  ];
  it.each(cases)("%s", (_name, html, expected) => {
    expect(shape(paginateHtml(html))).toBe(expected);
  });

  it("gives exactly one empty page for an empty document", () => {
    expect(paginateHtml("")).toEqual([""]);
    expect(paginateHtml("  \n <p> </p> ")).toEqual([""]);
  });

  it("escapes loose text when it wraps it", () => {
    expect(paginateHtml("a &lt;b&gt; &amp; c")).toEqual(["<p>a &lt;b&gt; &amp; c</p>"]);
  });

  it("counts characters as UTF-16 code units", () => {
    // Each emoji is two code units: 1,100 of them weigh 2,200.
    const emoji = `<p>${"📖".repeat(1100)}</p>`;
    expect(paginateHtml(emoji + p(1)).length).toBe(2);
  });

  it("keeps every block's markup unchanged across pages", () => {
    const html = `<h2 id="c1">Title</h2><p dir="rtl">${text(1500)}</p><ul><li>${text(900)}</li></ul>`;
    expect(paginateHtml(html).join("")).toBe(html);
  });

  it("honours a smaller budget", () => {
    expect(shape(paginateHtml(p(60) + p(40) + p(1), 100))).toBe("p60 p40 | p1");
  });
});

describe("splittable containers", () => {
  const cases: [string, string, string][] = [
    ["a div of 1,000 with several paragraphs stays whole", `<div>${p(500)}${p(500)}</div>` + p(1300), "div1000 | p1300"],
    ["a div of 3,000 is taken apart and its children packed one by one", `<div class="c">${p(1000)}${p(1000)}${p(1000)}</div>`, "p1000 p1000 | p1000"],
    ["just above the threshold (1,321) opens", `<section>${p(661)}${p(660)}</section>` + p(900), "p661 p660 | p900"],
    ["exactly at the threshold (1,320) stays whole", `<section>${p(660)}${p(660)}</section>` + p(900), "section1320 | p900"],
    ["a container with a single child element stays whole", `<div>${p(3000)}</div>`, "div3000"],
    ["nested containers open to their paragraphs", `<article><section>${p(1000)}${p(1000)}</section>${p(900)}</article>`, "p1000 p1000 | p900"],
    ["a large blockquote is not splittable", `<blockquote>${p(1000)}${p(1000)}${p(1000)}</blockquote>`, "blockquote3000"],
    ["a large list is not splittable", `<ul><li>${text(1500)}</li><li>${text(1500)}</li></ul>`, "ul3000"],
  ];
  it.each(cases)("%s", (_name, html, expected) => {
    expect(shape(paginateHtml(html))).toBe(expected);
  });

  it("yields text nodes of an opened container too", () => {
    const body = new DOMParser().parseFromString(`<body><div>intro ${p(1000)}${p(1000)}</div></body>`, "text/html").body;
    const blocks = Array.from(flattenBlocks(body.firstChild!, 2200));
    expect(blocks.map((b) => (b.nodeType === Node.TEXT_NODE ? "#text" : (b as Element).localName))).toEqual(["#text", "p", "p"]);
  });
});
