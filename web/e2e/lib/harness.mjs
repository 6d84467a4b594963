// The small test API of the browser end-to-end files: `test(name, fn)` registers a test; the runner
// calls fn with a fresh page in a fresh browser context and the helpers below.
const registered = [];
let currentFile = "";

/** Registers a test of the file being loaded. `fn` receives { page, context, origin, server, ... }. */
export function test(name, fn, { timeout = 60_000 } = {}) {
  registered.push({ file: currentFile, name, fn, timeout });
}

/** Used by the runner: loads one test file and hands back what it registered. */
export async function collect(file, load) {
  currentFile = file;
  const before = registered.length;
  await load();
  return registered.slice(before);
}

/** Rejects after `ms` with a message naming what timed out. */
export function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} timed out after ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}
