// A PDF printed by Chromium from lines of text in the UKIJ face: real shaped Arabic script as a
// producer writes it (one glyph a text item, presentation forms, visual order), beside Latin lines.

/** The PDF bytes of one page holding the lines, each a paragraph in its own direction. */
export async function printLines(context, origin, lines, { width = 700, height = 400 } = {}) {
  const maker = await context.newPage();
  try {
    await maker.goto(`${origin}/e2e/pdf.html`);
    await maker.evaluate(async (texts) => {
      const style = document.createElement("style");
      style.textContent = "@font-face { font-family: Printed; src: url(/fonts/ukij-ekran.ttf); } body { margin: 40px; font: 28px Printed; } p { margin: 0 0 24px; }";
      document.head.append(style);
      document.body.replaceChildren(...texts.map((text) => Object.assign(document.createElement("p"), { textContent: text, dir: "auto" })));
      await document.fonts.load("28px Printed");
    }, lines);
    return await maker.pdf({ width: `${width}px`, height: `${height}px` });
  } finally {
    await maker.close();
  }
}
