// What the search marks of a PDF page cover, read in the page: every letter of the page's text layer
// with its box (from the layer's own ranges), the letters whose centre lies under a mark, and the
// marks that reach past the boxes of those letters.

/** { marks, marked, strays } of the page: the number of marks, the letters under them (presentation
 * forms as their letters, lower case) and the marks with a point outside every marked letter's box. */
export function searchMarkCover(page, number) {
  return page.evaluate((n) => {
    const box = document.querySelector(`.pdf-page[data-page="${n}"]`);
    const marks = [...box.querySelectorAll(".search-mark")].map((mark) => mark.getBoundingClientRect());
    const letters = [];
    const walker = document.createTreeWalker(box.querySelector(".textLayer"), NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let i = 0; i < node.data.length; i++) {
        if (/\s/.test(node.data[i])) continue;
        const range = document.createRange();
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        letters.push({ letter: node.data[i].normalize("NFKC").toLowerCase(), rect: range.getBoundingClientRect() });
      }
    }
    const inside = (x, y, r, slack = 0) => x >= r.left - slack && x <= r.right + slack && y >= r.top - slack && y <= r.bottom + slack;
    const marked = letters.filter(({ rect }) => marks.some((m) => inside(rect.left + rect.width / 2, rect.top + rect.height / 2, m)));
    // Points across each mark, a pixel in from its edges, must each fall in a marked letter's box.
    const strays = marks.filter((m) => {
      for (let fx = 0; fx <= 4; fx++) {
        for (let fy = 0; fy <= 2; fy++) {
          const x = m.left + 1 + ((m.width - 2) * fx) / 4;
          const y = m.top + 1 + ((m.height - 2) * fy) / 2;
          if (!marked.some(({ rect }) => inside(x, y, rect, 0.5))) return true;
        }
      }
      return false;
    });
    return { marks: marks.length, marked: marked.map(({ letter }) => letter).sort().join(""), strays: strays.length };
  }, number);
}
