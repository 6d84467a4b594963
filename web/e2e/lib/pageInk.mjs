// Where the page image has ink under a box laid over it: the drawn canvas read back, so that a mark
// or a highlight can be checked against the words it should cover, not just against the text layer.

/** The ink of page `number`'s canvas in the columns of `rect` (client pixels): the first band of
 * rows with ink from the page's top (blank gaps under an eighth of the box's height, as between a letter and its dots, taken into it),
 * and the left and right ends of the ink within the box's rows. */
export function topInk(page, number, rect) {
  return page.evaluate(
    ([n, r]) => {
      const canvas = document.querySelector(`.pdf-page[data-page="${n}"] canvas`);
      const box = canvas.getBoundingClientRect();
      const sx = canvas.width / box.width;
      const sy = canvas.height / box.height;
      const left = Math.max(0, Math.floor((r.left - box.left) * sx));
      const right = Math.min(canvas.width, Math.ceil((r.right - box.left) * sx));
      const { data } = canvas.getContext("2d").getImageData(left, 0, right - left, canvas.height);
      const dark = (x, y) => {
        const at = (y * (right - left) + (x - left)) * 4;
        return data[at] + data[at + 1] + data[at + 2] < 3 * 96;
      };
      const gap = ((r.bottom - r.top) / 8) * sy;
      let bandTop = -1;
      let bandBottom = -1;
      for (let y = 0; y < canvas.height; y++) {
        let inked = false;
        for (let x = left; x < right && !inked; x++) inked = dark(x, y);
        if (!inked) {
          if (bandTop >= 0 && y - bandBottom > gap) break;
          continue;
        }
        if (bandTop < 0) bandTop = y;
        bandBottom = y + 1;
      }
      // The ink's horizontal ends within the box's rows, from a band a little wider than the box.
      const wide = Math.max(0, Math.floor((r.left - 2 - box.left) * sx));
      const wideRight = Math.min(canvas.width, Math.ceil((r.right + 2 - box.left) * sx));
      const rows = canvas.getContext("2d").getImageData(wide, Math.floor((r.top - box.top) * sy), wideRight - wide, Math.ceil((r.bottom - r.top) * sy));
      let x0 = Infinity;
      let x1 = -Infinity;
      for (let y = 0; y < rows.height; y++) {
        for (let x = 0; x < rows.width; x++) {
          const at = (y * rows.width + x) * 4;
          if (rows.data[at] + rows.data[at + 1] + rows.data[at + 2] >= 3 * 96) continue;
          x0 = Math.min(x0, x);
          x1 = Math.max(x1, x + 1);
        }
      }
      return {
        top: bandTop < 0 ? null : box.top + bandTop / sy,
        bottom: bandTop < 0 ? null : box.top + bandBottom / sy,
        left: box.left + (wide + x0) / sx,
        right: box.left + (wide + x1) / sx,
      };
    },
    [number, { left: rect.left, right: rect.right, top: rect.top, bottom: rect.bottom }],
  );
}

/** Why `rect` does not lie on the page image's top line of words, or "" when it does: its middle lies
 * within that line's ink, which it covers top to bottom, and ink spans most of its width. */
export async function offTopLine(page, number, rect) {
  const ink = await topInk(page, number, rect);
  if (ink.top === null) return "no ink in the box's columns";
  const middle = (rect.top + rect.bottom) / 2;
  const band = `${ink.top.toFixed(1)}..${ink.bottom.toFixed(1)}`;
  if (middle < ink.top || middle > ink.bottom) return `the box's middle ${middle.toFixed(1)} lies outside the top line's ink ${band}`;
  // A few pixels of slack: the box is the text layer's, the ink the scan's.
  const slack = (rect.bottom - rect.top) / 4;
  if (rect.top > ink.top + slack || rect.bottom < ink.bottom - slack) return `the box ${rect.top.toFixed(1)}..${rect.bottom.toFixed(1)} leaves out the top line's ink ${band}`;
  const width = rect.right - rect.left;
  if (ink.right - ink.left < 0.8 * width) return `ink over ${(ink.right - ink.left).toFixed(1)} of the box's ${width.toFixed(1)} pixels`;
  return "";
}
