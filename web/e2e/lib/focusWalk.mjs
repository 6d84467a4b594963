// A walk with the Tab key over what the page shows: every control the focus reaches must show it
// (an outline or shadow on it, its pseudo-elements or its field's frame, not cut away by a box
// around it), and every scrolling region without controls of its own must take the focus itself.

/** Looks at the focused control with and without the focus, in the page; null outside the page. */
function inspectFocused() {
  const element = document.activeElement;
  if (!element || element === document.body) return null;
  window.__walked ??= new Set();
  if (window.__walked.has(element)) return { seen: true };
  window.__walked.add(element);

  // Outline and shadow of the control, its ::before and ::after, and two boxes around it.
  const parts = [];
  for (let e = element, depth = 0; e && depth < 3; e = e.parentElement, depth++) {
    for (const pseudo of [null, "::before", "::after"]) parts.push([e, pseudo]);
  }
  const looks = () =>
    parts.map(([e, pseudo]) => {
      const style = getComputedStyle(e, pseudo);
      const width = style.outlineStyle === "none" ? 0 : parseFloat(style.outlineWidth);
      return { outline: width > 0 ? `${style.outlineStyle} ${width} ${style.outlineColor} ${style.outlineOffset}` : "", shadow: style.boxShadow === "none" ? "" : style.boxShadow, width, offset: parseFloat(style.outlineOffset) || 0 };
    });

  // How much of an outline drawn around `box` the boxes that clip their content leave in view.
  const ringShown = (e, box, grow) => {
    const ring = { left: box.left - grow, top: box.top - grow, right: box.right + grow, bottom: box.bottom + grow };
    const area = (r) => Math.max(0, r.right - r.left) * Math.max(0, r.bottom - r.top);
    const whole = area(ring);
    let shown = { ...ring };
    for (let a = e.parentElement; a; a = a.parentElement) {
      const style = getComputedStyle(a);
      if (style.overflowX === "visible" && style.overflowY === "visible") continue;
      const clip = a.getBoundingClientRect();
      shown = { left: Math.max(shown.left, clip.left), top: Math.max(shown.top, clip.top), right: Math.min(shown.right, clip.right), bottom: Math.min(shown.bottom, clip.bottom) };
    }
    return whole > 0 ? area(shown) / whole : 0;
  };

  const focusedLooks = looks();
  element.blur();
  const blurredLooks = looks();
  element.focus();
  const changed = focusedLooks
    .map((look, k) => ({ look, part: parts[k] }))
    .filter(({ look }, k) => (look.outline || look.shadow) && (look.outline !== blurredLooks[k].outline || look.shadow !== blurredLooks[k].shadow));
  const shown = changed.some(({ look, part: [e] }) => look.shadow || ringShown(e, e.getBoundingClientRect(), look.width + look.offset) > 0.5);

  const name = element.getAttribute("aria-label") || element.getAttribute("title") || element.textContent.trim().slice(0, 30);
  const classes = typeof element.className === "string" && element.className.trim() ? `.${element.className.trim().split(/\s+/).join(".")}` : "";
  return { seen: false, label: `${element.tagName.toLowerCase()}${classes} "${name}"`, styled: changed.length > 0, shown };
}

/**
 * Tabs from where the focus is until it comes round again; answers the faults found (controls whose
 * focus shows nothing, scrolling regions the focus never reached) and how many controls it reached.
 */
export async function walkWithTab(page, screen, { limit = 150 } = {}) {
  const faults = [];
  await page.evaluate(() => {
    window.__walked = new Set();
  });
  // Past the last control the focus leaves the page once, then starts again from its top.
  let outside = 0;
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press("Tab");
    const focused = await page.evaluate(inspectFocused);
    if (!focused) {
      if (++outside > 2) break;
      continue;
    }
    outside = 0;
    if (focused.seen) break;
    if (!focused.styled) faults.push(`${screen}: ${focused.label} shows no focus (no outline or shadow)`);
    else if (!focused.shown) faults.push(`${screen}: ${focused.label} has its focus outline cut away`);
  }
  const unreached = await page.evaluate(() => {
    const scope = document.querySelector("dialog[open]") ?? document;
    const scrolls = (e) => {
      const style = getComputedStyle(e);
      return (/(auto|scroll)/.test(style.overflowY) && e.scrollHeight > e.clientHeight + 1) || (/(auto|scroll)/.test(style.overflowX) && e.scrollWidth > e.clientWidth + 1);
    };
    // Chromium lets the Tab key into any scroller by itself; WebKitGTK only into one with a tabindex.
    const reached = (e) => [...window.__walked].some((w) => (w === e ? e.hasAttribute("tabindex") : e.contains(w)));
    return [...scope.querySelectorAll("*")]
      .filter((e) => e.checkVisibility() && scrolls(e) && !reached(e))
      .map((e) => `${e.tagName.toLowerCase()}.${[...e.classList].join(".")}`);
  });
  for (const region of unreached) faults.push(`${screen}: the scrolling region ${region} never takes the focus`);
  return { faults, reached: await page.evaluate(() => window.__walked.size) };
}
