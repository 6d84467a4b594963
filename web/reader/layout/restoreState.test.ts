// Holding the saved position while page geometry settles, driven the way the reader view drives it:
// a 1,000-page book whose real page size differs from the estimate must reopen at its saved page,
// and no position may be stored from the reader's own restores.
import { describe, expect, it } from "vitest";
import { progressFromScroll, restoreScrollTop } from "./pageTracking";
import type { ReaderPosition } from "./readerPosition";
import { advanceRestore, restoreSettled, startRestore, type RestoreEvent, type RestoreState, type RestoreStep } from "./restoreState";
import { pdfSlotTops } from "./slotTops";

const letterAspect = 792 / 612;
const a4Aspect = 842 / 595;

// A continuous PDF viewport: slot tops from the measured aspects, a browser-like scroll position
// (bounded to the stage, one scroll event per frame) and the store's saved progress.
class SimulatedReader {
  readonly aspects = new Map<number, number>();
  scrollTop = 0;
  saves: ReaderPosition[] = [];
  stored: ReaderPosition;
  state!: RestoreState;
  private scrollPending = false;

  constructor(
    readonly pageCount: number,
    stored: ReaderPosition,
    public width = 728,
    readonly height = 700,
  ) {
    this.stored = stored;
    this.drive(startRestore(stored));
  }

  get tops(): number[] {
    return pdfSlotTops(this.pageCount, this.width, this.aspects);
  }

  visible(): ReaderPosition {
    const tops = this.tops;
    const shown = progressFromScroll({
      mode: "continuous",
      tops,
      scrollTop: this.scrollTop,
      clientHeight: this.height,
      scrollHeight: tops[this.pageCount] + 48,
      pageWidth: this.width,
    });
    return { page: shown.page ?? 1, offset: shown.offset };
  }

  send(event: RestoreEvent): RestoreStep {
    const step = advanceRestore(this.state, event);
    this.drive(step);
    return step;
  }

  readPage1(aspect: number) {
    this.aspects.set(1, aspect);
    this.send({ type: "geometryKnown", stored: this.stored });
  }

  measure(page: number, aspect: number) {
    this.aspects.set(page, aspect);
    this.send({ type: "topsChanged" });
  }

  resize(width: number) {
    this.width = width;
    this.send({ type: "layoutChanged", stored: this.stored });
  }

  userScroll(by: number) {
    this.setScroll(this.scrollTop + by);
    this.frame();
  }

  // The browser delivers the scroll event of everything set during the frame.
  frame() {
    if (!this.scrollPending) return;
    this.scrollPending = false;
    this.send({ type: "scrolled", scrollTop: this.scrollTop });
  }

  private drive(step: RestoreStep) {
    this.state = step.state;
    if (step.restoreTo) {
      this.setScroll(restoreScrollTop("continuous", this.tops, step.restoreTo, this.width));
      this.state = advanceRestore(this.state, { type: "applied", scrollTop: this.scrollTop }).state;
    }
    if (step.save) {
      this.stored = this.visible();
      this.saves.push(this.stored);
    }
  }

  private setScroll(value: number) {
    const tops = this.tops;
    const bounded = Math.round(Math.min(Math.max(0, tops[this.pageCount] + 48 - this.height), Math.max(0, value)));
    if (bounded !== this.scrollTop) this.scrollPending = true;
    this.scrollTop = bounded;
  }
}

describe("reopening a long book", () => {
  it("a single restore before the real page size is known lands dozens of pages late", () => {
    const reader = new SimulatedReader(1000, { page: 500, offset: 0 });
    const restoredAt = reader.scrollTop;
    reader.aspects.set(1, letterAspect);
    const tops = reader.tops;
    const shown = progressFromScroll({ mode: "continuous", tops, scrollTop: restoredAt, clientHeight: 700, scrollHeight: tops[1000] + 48, pageWidth: 728 });
    expect(shown.page).toBeGreaterThan(540);
  });

  it.each([
    ["US Letter", letterAspect],
    ["A4", a4Aspect],
  ])("a %s book saved at page 500 reopens at page 500 and stores nothing until the reader scrolls", (_name, aspect) => {
    const reader = new SimulatedReader(1000, { page: 500, offset: 0.25 });
    reader.frame();
    reader.readPage1(aspect);
    reader.frame();
    expect(reader.visible().page).toBe(500);
    // Pages of the rendering window report their (equal) aspects.
    for (let page = 499; page <= 502; page++) reader.measure(page, aspect);
    reader.frame();
    expect(reader.visible().page).toBe(500);
    expect(reader.visible().offset).toBeCloseTo(0.25, 2);
    expect(reader.saves).toEqual([]);
    expect(restoreSettled(reader.state)).toBe(false);

    reader.userScroll(120);
    expect(restoreSettled(reader.state)).toBe(true);
    expect(reader.saves).toHaveLength(1);
    expect(reader.saves[0].page).toBe(500);
    expect(reader.saves[0].offset).toBeCloseTo(0.25 + 120 / 728, 2);
  });

  it("pages of another size around the saved page keep it in place while they are measured", () => {
    const reader = new SimulatedReader(600, { page: 300, offset: 0.5 });
    reader.readPage1(a4Aspect);
    for (const page of [298, 299, 300, 301, 302, 303]) {
      reader.measure(page, 0.7);
      reader.frame();
      expect(reader.visible().page).toBe(300);
      expect(reader.visible().offset).toBeCloseTo(0.5, 2);
    }
    expect(reader.saves).toEqual([]);
  });

  it("restoring near the end does not store the last page (which would finish the book)", () => {
    const reader = new SimulatedReader(1000, { page: 999, offset: 0 });
    reader.frame();
    reader.readPage1(letterAspect);
    reader.frame();
    expect(reader.saves).toEqual([]);
    expect(reader.stored).toEqual({ page: 999, offset: 0 });
  });

  it("a scroll before page 1 is read is the reader's: it is stored and kept once the size is known", () => {
    const reader = new SimulatedReader(1000, { page: 500, offset: 0 });
    reader.frame();
    reader.userScroll(2000);
    expect(reader.saves).toHaveLength(1);
    const seen = reader.saves[0];
    reader.readPage1(letterAspect);
    reader.frame();
    expect(reader.visible().page).toBe(seen.page);
    expect(reader.visible().offset).toBeCloseTo(seen.offset, 2);
    expect(reader.saves).toHaveLength(1);
  });
});

describe("after the reader has scrolled", () => {
  it("a page measured later does not pull the view back", () => {
    const reader = new SimulatedReader(100, { page: 10, offset: 0 });
    reader.readPage1(a4Aspect);
    reader.frame();
    reader.userScroll(300);
    const before = reader.scrollTop;
    const step = reader.send({ type: "topsChanged" });
    expect(step.restoreTo).toBeNull();
    expect(reader.scrollTop).toBe(before);
  });

  it("a resize restores the latest stored position and holds it again", () => {
    const reader = new SimulatedReader(100, { page: 10, offset: 0 });
    reader.readPage1(a4Aspect);
    reader.frame();
    reader.userScroll(364);
    const stored = reader.stored;
    reader.resize(1328);
    reader.frame();
    expect(reader.visible().page).toBe(stored.page);
    expect(reader.visible().offset).toBeCloseTo(stored.offset, 2);
    expect(reader.saves).toHaveLength(1);
  });

  it("going to a page shows it from its top and stores nothing from the jump's own scroll", () => {
    const reader = new SimulatedReader(100, { page: 10, offset: 0 });
    reader.readPage1(a4Aspect);
    reader.frame();
    reader.userScroll(50);
    reader.send({ type: "jumped", to: { page: 42, offset: 0 } });
    reader.frame();
    expect(reader.visible().page).toBe(42);
    // The browser's whole-pixel scroll position is a hair into the page; that is not stored.
    expect(reader.visible().offset).toBeCloseTo(0, 2);
    expect(reader.saves).toHaveLength(1);
  });
});

describe("transitions", () => {
  const anchor = { page: 7, offset: 0.1 };
  const stored = { page: 9, offset: 0.3 };
  const holding: RestoreState = { holding: true, anchor, echoTop: 1200 };
  const following: RestoreState = { holding: false, anchor, echoTop: null };

  it.each([
    ["mount restores the stored position", startRestore(stored), { restoreTo: stored, save: false, holding: true }],
    ["page 1 read while holding restores the anchor", advanceRestore(holding, { type: "geometryKnown", stored }), { restoreTo: anchor, save: false, holding: true }],
    ["page 1 read after a scroll restores the stored position", advanceRestore(following, { type: "geometryKnown", stored }), { restoreTo: stored, save: false, holding: true }],
    ["a layout change while holding restores the anchor", advanceRestore(holding, { type: "layoutChanged", stored }), { restoreTo: anchor, save: false, holding: true }],
    ["a layout change after a scroll restores the stored position", advanceRestore(following, { type: "layoutChanged", stored }), { restoreTo: stored, save: false, holding: true }],
    ["moved slots while holding restore the anchor", advanceRestore(holding, { type: "topsChanged" }), { restoreTo: anchor, save: false, holding: true }],
    ["moved slots after a scroll change nothing", advanceRestore(following, { type: "topsChanged" }), { restoreTo: null, save: false, holding: false }],
    ["a jump holds its page", advanceRestore(following, { type: "jumped", to: { page: 3, offset: 0 } }), { restoreTo: { page: 3, offset: 0 }, save: false, holding: true }],
    ["the restore's own scroll event is not stored", advanceRestore(holding, { type: "scrolled", scrollTop: 1200.6 }), { restoreTo: null, save: false, holding: true }],
    ["a scroll more than a pixel away is the reader's", advanceRestore(holding, { type: "scrolled", scrollTop: 1202 }), { restoreTo: null, save: true, holding: false }],
    ["scrolls after that are stored", advanceRestore(following, { type: "scrolled", scrollTop: 1200 }), { restoreTo: null, save: true, holding: false }],
  ])("%s", (_name, step, expected) => {
    expect({ restoreTo: step.restoreTo, save: step.save, holding: step.state.holding }).toEqual(expected);
  });

  it("an echo is consumed once: the same position again is the reader's", () => {
    const first = advanceRestore(holding, { type: "scrolled", scrollTop: 1200 });
    expect(first.save).toBe(false);
    expect(advanceRestore(first.state, { type: "scrolled", scrollTop: 1200 }).save).toBe(true);
  });
});
