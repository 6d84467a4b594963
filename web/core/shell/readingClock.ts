// The reading clock: five seconds of reading counted every 5,000 ms while a book is active and the
// page is visible and focused, and a flush on every tick, visibility change and page hide.

export const readingTickMs = 5000;
export const readingTickSeconds = 5;

export interface ReadingClockStore {
  activeId: string | null;
  tick(seconds: number): void;
  flush(): Promise<void>;
}

export interface ReadingClockDeps {
  /** The store's current state (read at each step, never cached). */
  store: () => ReadingClockStore;
  document?: Document;
  window?: Window;
}

const ignore = () => {};

/** One step of the clock: count the time when the reader is really there, then flush. */
export function readingStep(store: ReadingClockStore, doc: Pick<Document, "hidden" | "hasFocus">): Promise<void> {
  if (store.activeId !== null && !doc.hidden && doc.hasFocus()) store.tick(readingTickSeconds);
  // A failed flush shows through persistenceError; the next step tries again.
  return store.flush().catch(ignore);
}

/** Starts the clock and the event flushes; the returned function stops all of it. */
export function startReadingClock({ store, document: doc = document, window: win = window }: ReadingClockDeps): () => void {
  const interval = win.setInterval(() => void readingStep(store(), doc), readingTickMs);
  const flushNow = () => void store().flush().catch(ignore);
  doc.addEventListener("visibilitychange", flushNow);
  win.addEventListener("pagehide", flushNow);
  return () => {
    win.clearInterval(interval);
    doc.removeEventListener("visibilitychange", flushNow);
    win.removeEventListener("pagehide", flushNow);
  };
}
