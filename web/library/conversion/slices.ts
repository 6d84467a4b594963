// Long conversion work cut into slices that give the event loop back, so the window keeps taking
// input while a big book is converted, with a progress value for the import to show.

/** Longest stretch of work between two turns of the event loop. */
export const sliceMs = 8;

interface Scheduler {
  yield?: () => Promise<void>;
}

let channel: MessageChannel | undefined;
const waiting: (() => void)[] = [];

// A message comes back at once, unlike setTimeout(0), which browsers hold back to 4 ms when nested.
function messageTurn(): Promise<void> {
  if (typeof MessageChannel === "undefined") return new Promise((resolve) => setTimeout(resolve, 0));
  if (!channel) {
    channel = new MessageChannel();
    channel.port1.onmessage = () => waiting.shift()?.();
  }
  return new Promise((resolve) => {
    waiting.push(resolve);
    channel!.port2.postMessage(0);
  });
}

/** One turn of the event loop: input and painting come first. */
export function nextTurn(): Promise<void> {
  const scheduler = (globalThis as { scheduler?: Scheduler }).scheduler;
  if (typeof scheduler?.yield === "function") return scheduler.yield();
  return messageTurn();
}

/** Progress of a conversion, 0 to 1. */
export type ProgressReport = (done: number) => void;

/** Hands the event loop back whenever a slice has run long enough; counts its turns. */
export class Slicer {
  private started = performance.now();
  /** How many times the work gave the event loop back. */
  turns = 0;

  constructor(
    private readonly report?: ProgressReport,
    private readonly longest: number = sliceMs,
  ) {}

  /** Gives a turn back when the slice is used up; `done` is the progress so far. */
  async breathe(done?: number): Promise<void> {
    if (performance.now() - this.started < this.longest) return;
    if (done !== undefined) this.report?.(Math.min(1, Math.max(0, done)));
    this.turns += 1;
    await nextTurn();
    this.started = performance.now();
  }

  progress(done: number): void {
    this.report?.(Math.min(1, Math.max(0, done)));
  }
}
