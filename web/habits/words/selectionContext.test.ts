// The sentence a selection's word-book entry keeps: from the page's text as the page reads it when
// the page gives one (a PDF page, whose layer is not in reading order), from the document otherwise.
// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { openedSelection } from "../../core/shell/selection";
import { wordsSlot } from "./wordsSlot";

// jsdom lays nothing out: the selection's box is given.
beforeEach(() => {
  Range.prototype.getBoundingClientRect = () => ({ left: 0, top: 0, width: 10, height: 10, right: 10, bottom: 10, x: 0, y: 0, toJSON: () => ({}) });
});

afterEach(() => {
  document.getSelection()?.removeAllRanges();
  document.body.replaceChildren();
});

describe("the sentence around a selection", () => {
  it("comes from the page's reading when the page gives it", () => {
    // The layer holds the glyphs of a visual-order line; the reading holds the words.
    document.body.innerHTML = "<div><span>ﺏﺎﺘﯩﻛ</span></div>";
    document.getSelection()!.selectAllChildren(document.body.querySelector("span")!);
    const reading = "بىرىنچى جۈملە. ئىككى كىتاب بار. ئاخىرقى جۈملە.";
    expect(openedSelection(1, "كىتاب", [], wordsSlot, reading).context).toBe("ئىككى كىتاب بار.");
  });

  it("comes from the document around the selection without one", () => {
    document.body.innerHTML = "<p>First one. The quiet words here. Last one.</p>";
    document.getSelection()!.selectAllChildren(document.body.querySelector("p")!);
    expect(openedSelection(1, "quiet words", [], wordsSlot).context).toBe("The quiet words here.");
  });
});
