// @vitest-environment jsdom
// The sanitiser against hostile markup: nothing from a document may run script, load a remote
// resource or lead out of the book, while ordinary book markup and inline pictures stay.

import { describe, expect, it } from "vitest";
import { sanitizeHtml } from "./sanitize";

const pixel = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

function parse(html: string): HTMLElement {
  const template = document.createElement("template");
  template.innerHTML = html;
  const root = document.createElement("div");
  root.append(template.content);
  return root;
}

// Everything in the result that would run, load or navigate.
function dangers(html: string): string[] {
  const root = parse(html);
  const found: string[] = [];
  for (const el of Array.from(root.querySelectorAll("*"))) {
    const tag = el.localName;
    if (["script", "iframe", "object", "embed", "form", "input", "button", "link", "meta", "base", "style", "frame", "frameset", "applet"].includes(tag)) {
      found.push(`<${tag}>`);
    }
    for (const attr of Array.from(el.attributes)) {
      const name = attr.name.toLowerCase();
      const value = attr.value.replace(/\s/g, "").toLowerCase();
      if (name.startsWith("on")) found.push(`${tag} ${name}`);
      if (name === "style") found.push(`${tag} style`);
      if (/url\(/.test(value) && !/url\(['"]?#/.test(value)) found.push(`${tag} ${name} url()`);
      if (["href", "xlink:href", "src", "srcset", "action", "formaction", "data", "poster", "background"].includes(name)) {
        const isPicture = ["src"].includes(name) && value.startsWith("data:image/");
        if (/^[a-z][a-z0-9+.-]*:/.test(value) && !isPicture) found.push(`${tag} ${name}=${attr.value}`);
        if (/^[/\\]{2}/.test(value)) found.push(`${tag} ${name}=${attr.value}`);
      }
    }
  }
  return found;
}

const hostile: [string, string][] = [
  ["script element", `<p>a</p><script>alert(1)</script>`],
  ["script in a paragraph", `<p>a<script src="https://evil.example/x.js"></script></p>`],
  ["event handler on a picture", `<img src="${pixel}" onerror="alert(1)" onload="alert(2)">`],
  ["event handler on text", `<p onclick="alert(1)" onmouseover="alert(2)">hi</p>`],
  ["javascript: link", `<a href="javascript:alert(1)">x</a>`],
  ["javascript: link with blanks and case", `<a href=" JaVa&#x09;Script:alert(1)">x</a>`],
  ["data: link to a page", `<a href="data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==">x</a>`],
  ["remote link", `<a href="https://evil.example/">x</a>`],
  ["protocol-relative link", `<a href="//evil.example/">x</a>`],
  ["link with a target", `<a href="https://evil.example/" target="_blank">x</a>`],
  ["mail link", `<a href="mailto:someone@example.com">x</a>`],
  ["iframe", `<iframe src="https://evil.example/"></iframe>`],
  ["iframe with srcdoc", `<iframe srcdoc="<script>alert(1)</script>"></iframe>`],
  ["object", `<object data="https://evil.example/x.swf"></object>`],
  ["embed", `<embed src="https://evil.example/x.swf">`],
  ["form with controls", `<form action="https://evil.example/"><input name="q"><button formaction="https://evil.example/">go</button></form>`],
  ["remote picture", `<img src="https://evil.example/track.png">`],
  ["protocol-relative picture", `<img src="//evil.example/track.png">`],
  ["remote picture set", `<img srcset="https://evil.example/a.png 1x, https://evil.example/b.png 2x">`],
  ["remote poster and video", `<video poster="https://evil.example/p.png" src="https://evil.example/v.mp4"></video>`],
  ["remote audio source", `<audio><source src="https://evil.example/a.mp3"></audio>`],
  ["remote table background", `<table background="https://evil.example/bg.png"><tr><td>x</td></tr></table>`],
  ["remote style sheet", `<link rel="stylesheet" href="https://evil.example/s.css"><p>x</p>`],
  ["style element with url()", `<style>body{background:url(https://evil.example/x.png)}</style><p>x</p>`],
  ["style attribute with url()", `<p style="background-image:url('https://evil.example/x.png')">x</p>`],
  ["css import", `<style>@import "https://evil.example/s.css";</style>`],
  ["svg with script", `<svg><script>alert(1)</script><circle r="5"/></svg>`],
  ["svg with handler", `<svg onload="alert(1)"><circle r="5" onclick="alert(2)"/></svg>`],
  ["svg with remote image", `<svg><image href="https://evil.example/x.png"/><image xlink:href="https://evil.example/y.png"/></svg>`],
  ["svg with javascript link", `<svg><a xlink:href="javascript:alert(1)"><text>x</text></a><a href="javascript:alert(2)"><text>y</text></a></svg>`],
  ["svg use of a remote document", `<svg><use href="https://evil.example/s.svg#a"/></svg>`],
  ["svg paint from a remote document", `<svg><rect fill="url(https://evil.example/p.svg#g)" filter="url(https://evil.example/f.svg#f)"/></svg>`],
  ["svg style element", `<svg><style>rect{fill:url(https://evil.example/p.svg#g)}</style><rect/></svg>`],
  ["svg animation changing a link", `<svg><a><animate attributeName="href" values="javascript:alert(1)"/><text>x</text></a></svg>`],
  ["meta refresh", `<meta http-equiv="refresh" content="0;url=https://evil.example/"><p>x</p>`],
  ["base href", `<base href="https://evil.example/"><p>x</p>`],
  ["math with a link", `<math><mtext><a href="javascript:alert(1)">x</a></mtext></math>`],
  ["noscript trick", `<noscript><p title="</noscript><img src=x onerror=alert(1)>"></p></noscript>`],
  ["comment breakout", `<!--<img src=x onerror=alert(1)>-->`],
  ["mutation through a template", `<template><img src=x onerror=alert(1)></template>`],
  ["frameset", `<frameset><frame src="https://evil.example/"></frameset>`],
];

describe("sanitizeHtml", () => {
  it.each(hostile)("removes what could run, load or navigate: %s", (_name, html) => {
    expect(dangers(sanitizeHtml(html))).toEqual([]);
  });

  it("a second pass finds nothing more to remove", () => {
    for (const [, html] of hostile) {
      const once = sanitizeHtml(html);
      expect(sanitizeHtml(once)).toBe(once);
    }
  });

  const kept: [string, string, (root: HTMLElement) => unknown, unknown][] = [
    ["a picture given as a data URL", `<img src="${pixel}" alt="dot">`, (r) => r.querySelector("img")?.getAttribute("src"), pixel],
    ["the text of a removed form", `<form><p>inside</p></form>`, (r) => r.textContent, "inside"],
    ["headings, lists, quotes and tables", `<h1>A</h1><ul><li>b</li></ul><blockquote>c</blockquote><table><tr><td>d</td></tr></table>`,
      (r) => Array.from(r.querySelectorAll("h1, ul, li, blockquote, table, td")).map((e) => e.localName).join(","), "h1,ul,li,blockquote,table,td"],
    ["in-book links and anchors", `<a href="#note1" id="ref1" data-anchor="ref1">1</a><a href="ch2.xhtml#x">2</a>`,
      (r) => Array.from(r.querySelectorAll("a")).map((a) => `${a.getAttribute("href")}|${a.getAttribute("data-anchor") ?? ""}`).join(" "), "#note1|ref1 ch2.xhtml#x|"],
    ["right-to-left text with its direction", `<p dir="rtl">ياخشىمۇسىز</p>`, (r) => r.querySelector("p")?.getAttribute("dir"), "rtl"],
    ["a relative picture path", `<img src="images/a.png">`, (r) => r.querySelector("img")?.getAttribute("src"), "images/a.png"],
    ["text that mentions url( in an alt text", `<img src="${pixel}" alt="see url(https://example.com)">`, (r) => r.querySelector("img")?.getAttribute("alt"), "see url(https://example.com)"],
    ["a same-document svg reference", `<svg><rect fill="url(#g)"/></svg>`, (r) => r.querySelector("rect")?.getAttribute("fill"), "url(#g)"],
  ];

  it.each(kept)("keeps %s", (_name, html, pick, expected) => {
    expect(pick(parse(sanitizeHtml(html)))).toEqual(expected);
  });

  it("drops every style attribute and style element", () => {
    const out = sanitizeHtml(`<style>p{}</style><p style="color:red">a</p><span style="x">b</span>`);
    expect(out).toBe("<p>a</p><span>b</span>");
  });
});
