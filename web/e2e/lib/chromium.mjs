// Debian's Chromium as the browser tests and benchmarks start it: headless, with nothing that would
// reach the network on its own.
export const chromiumPath = "/usr/bin/chromium";
export const chromiumFlags = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** Launches Chromium through playwright-core's `chromium`, with extra flags and launch options. */
export function launchChromium(chromium, { args = [], ...options } = {}) {
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: [...chromiumFlags, ...args], ...options });
}
