// Async iteration of ReadableStream for engines that lack it (WebKitGTK): the PDF engine reads a
// page's text content with `for await` over a stream.

type IterableStreamPrototype = ReadableStream & {
  [Symbol.asyncIterator]?: unknown;
  values?: unknown;
};

async function* iterateStream<T>(this: ReadableStream<T>, options?: { preventCancel?: boolean }) {
  const reader = this.getReader();
  let finished = false;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        finished = true;
        return;
      }
      yield value;
    }
  } finally {
    // Leaving the loop early cancels the stream, as the standard iterator does.
    if (!finished && !options?.preventCancel) await reader.cancel();
    reader.releaseLock();
  }
}

/** Adds `values()` and `[Symbol.asyncIterator]` to the prototype when they are missing. */
export function installStreamIteration(
  prototype: IterableStreamPrototype | undefined = globalThis.ReadableStream?.prototype,
): void {
  if (!prototype || typeof prototype[Symbol.asyncIterator] === "function") return;
  if (typeof prototype.values !== "function") {
    Object.defineProperty(prototype, "values", { value: iterateStream, writable: true, configurable: true });
  }
  Object.defineProperty(prototype, Symbol.asyncIterator, {
    value: iterateStream,
    writable: true,
    configurable: true,
  });
}
