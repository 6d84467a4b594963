// When the page looks for updates: 10 s after start, every 4 hours, on window focus and when the
// page becomes visible, never sooner than 30 minutes after the last start, and at once (forced)
// when the network comes back. One run at a time; a failed run is ignored.
export const FIRST_CHECK_MS = 10_000;
export const REPEAT_MS = 4 * 60 * 60 * 1000;
export const MIN_GAP_MS = 30 * 60 * 1000;

/** Starts the schedule; answers the function that stops it. */
export function scheduleUpdateChecks(job: () => Promise<unknown>, now: () => number = Date.now): () => void {
  let lastStart = -Infinity;
  let running = false;
  let stopped = false;

  const run = async (forced: boolean) => {
    if (stopped || running) return;
    if (!forced && now() - lastStart < MIN_GAP_MS) return;
    running = true;
    lastStart = now();
    try {
      await job();
    } catch {
      // A failed check waits for the next trigger.
    } finally {
      running = false;
    }
  };

  const first = setTimeout(() => void run(false), FIRST_CHECK_MS);
  const repeat = setInterval(() => void run(false), REPEAT_MS);
  const onFocus = () => void run(false);
  const onVisibility = () => {
    if (document.visibilityState === "visible") void run(false);
  };
  const onOnline = () => void run(true);
  window.addEventListener("focus", onFocus);
  document.addEventListener("visibilitychange", onVisibility);
  window.addEventListener("online", onOnline);

  return () => {
    stopped = true;
    clearTimeout(first);
    clearInterval(repeat);
    window.removeEventListener("focus", onFocus);
    document.removeEventListener("visibilitychange", onVisibility);
    window.removeEventListener("online", onOnline);
  };
}
