// Draws full 1080 × 1350 cards with the real renderer and times each draw until its pixels exist;
// then types into the real designer's content field faster than its preview wait and counts the
// cards it starts to draw.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "../../web/core/theme/styles/index.css";
import { translator } from "../../web/core/i18n/i18n";
import { useAppStore } from "../../web/core/store";
import { builtInCardFonts, loadCardFont } from "../../web/designer/cardFonts";
import { renderCard } from "../../web/designer/cardRenderer";
import { DesignerDialog } from "../../web/designer/DesignerDialog";
import { makeDesign, type Design } from "../../web/designer/designModel";
import { summaryLabels } from "../../web/designer/designLabels";

const quote =
  "كىتاب — بىلىم بۇلىقى. ئوقۇش ئادەمنى تولۇق قىلىدۇ، سۆھبەت ئادەمنى ھازىرجاۋاب قىلىدۇ، يېزىش ئادەمنى ئېنىق قىلىدۇ. " +
  "ياخشى كىتاب ياخشى دوستتۇر؛ ئۇ سېنى ھېچقاچان تاشلاپ كەتمەيدۇ. ھەر بىر بەت يېڭى بىر دۇنيانىڭ ئىشىكىدۇر.";

const stats = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const round = (v: number) => Math.round(v * 100) / 100;
  return { medianMs: round(at(0.5)), p95Ms: round(at(0.95)), maxMs: round(sorted[sorted.length - 1]) };
};

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** A JPEG of 2,000 × 1,500 px (the largest a background picture is kept at). */
async function backgroundPicture(): Promise<string> {
  const canvas = document.createElement("canvas");
  canvas.width = 2000;
  canvas.height = 1500;
  const context = canvas.getContext("2d")!;
  const gradient = context.createRadialGradient(800, 600, 50, 1000, 750, 1200);
  gradient.addColorStop(0, "#f4d58d");
  gradient.addColorStop(1, "#2d3e50");
  context.fillStyle = gradient;
  context.fillRect(0, 0, 2000, 1500);
  for (let i = 0; i < 400; i++) {
    context.fillStyle = `hsl(${(i * 37) % 360} 60% 60% / 0.3)`;
    context.fillRect((i * 97) % 2000, (i * 53) % 1500, 80, 60);
  }
  return canvas.toDataURL("image/jpeg", 0.88);
}

/**
 * Times draws of the card until its pixels exist: on a new canvas each time, and as the designer
 * draws its preview, on a canvas that is no longer shown.
 */
async function timeDraws(name: string, design: Design, rounds: number) {
  const labels = summaryLabels(translator.t);
  const fresh: number[] = [];
  const reused: number[] = [];
  const spare: HTMLCanvasElement[] = [];
  for (let i = 0; i < rounds + 3; i++) {
    for (const into of [undefined, spare.pop()]) {
      await nextFrame();
      const start = performance.now();
      const canvas = await renderCard(design, "UKIJ Tuz", "Varek", labels, into);
      // Reading a pixel makes the browser carry out the recorded drawing.
      canvas.getContext("2d")!.getImageData(540, 675, 1, 1);
      const ms = performance.now() - start;
      // The first draws warm up fonts, shaping caches and the code.
      if (i >= 3) (into ? reused : fresh).push(ms);
      spare.push(canvas);
    }
  }
  return { card: name, newCanvas: stats(fresh), previewCanvas: stats(reused) };
}

// React listens for the value setter of the element's prototype, as a person's typing sets it.
const setText = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;

async function typeIntoDesigner(intervalMs: number, text: string) {
  const root = document.getElementById("root")!;
  const reactRoot = createRoot(root);
  const design = makeDesign("", "Qutadghu Bilig", "Yusuf Khas Hajib");
  flushSync(() => reactRoot.render(<DesignerDialog initial={design} notify={() => {}} onClose={() => {}} />));
  const field = document.querySelector<HTMLTextAreaElement>(".designer-controls textarea")!;
  const cardCanvas = () => document.querySelector<HTMLCanvasElement>(".designer-canvas canvas");
  // Wait for the first preview, so only the typing's draws are counted.
  while (!cardCanvas()) await wait(20);

  let drawsStarted = 0;
  const create = document.createElement.bind(document);
  document.createElement = ((tag: string, options?: ElementCreationOptions) => {
    if (tag.toLowerCase() === "canvas") drawsStarted++;
    return create(tag, options);
  }) as typeof document.createElement;

  const keyMs: number[] = [];
  let drawsWhileTyping = 0;
  for (let i = 1; i <= text.length; i++) {
    const start = performance.now();
    flushSync(() => {
      setText.call(field, text.slice(0, i));
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
    keyMs.push(performance.now() - start);
    drawsWhileTyping = Math.max(drawsWhileTyping, drawsStarted);
    await wait(intervalMs);
  }
  const typedAt = drawsStarted;
  // The preview draws once the pause is over; wait until the new card shows.
  const before = cardCanvas();
  while (cardCanvas() === before) await wait(20);
  await wait(300);
  document.createElement = create;
  const result = {
    intervalMs,
    keystrokes: text.length,
    drawsWhileTyping: typedAt,
    drawsAfterPause: drawsStarted - typedAt,
    keystroke: stats(keyMs),
  };
  reactRoot.unmount();
  return result;
}

async function run() {
  await translator.changeLanguage("ug");
  useAppStore.setState({ ready: true });
  await Promise.all(builtInCardFonts.map((font) => loadCardFont(font).catch(() => {})));

  const quoteCard = makeDesign(quote, "قۇتادغۇبىلىك", "يۈسۈپ خاس ھاجىپ");
  const picture = await backgroundPicture();
  const summary = makeDesign("", "مېنىڭ ئوقۇش يىلىم", "", "summary", { year: 2026, books: 14, minutes: 5400, longest: 23, pages: 3120, days: 180 });
  const cards = [
    await timeDraws("quote, gradient, source, frame", quoteCard, 30),
    await timeDraws("quote, shadow, picture background", {
      ...quoteCard,
      background: { ...quoteCard.background, type: "image", image: picture, dim: 0.4 },
      textStyle: { ...quoteCard.textStyle, shadow: true },
    }, 30),
    await timeDraws("year summary (portrait)", { ...summary, ratio: "portrait" }, 30),
  ];
  const typing = [
    await typeIntoDesigner(40, "ياخشى كىتاب ياخشى دوستتۇر"),
    await typeIntoDesigner(100, "ئوقۇش نۇر"),
  ];
  return { cards, typing };
}

declare global {
  interface Window {
    benchResult?: Promise<unknown>;
  }
}
window.benchResult = run();
