// The ReadableStream iteration polyfill, installed on a stream class that lacks native iteration.
import { expect, it } from "vitest";
import { installStreamIteration } from "./streamIteration";

class BareStream<T> extends ReadableStream<T> {}
Object.defineProperty(BareStream.prototype, Symbol.asyncIterator, { value: undefined, configurable: true });
Object.defineProperty(BareStream.prototype, "values", { value: undefined, configurable: true });
installStreamIteration(BareStream.prototype);

const iterable = <T>(stream: ReadableStream<T>) => stream as unknown as AsyncIterable<T>;
type Iterated = { [Symbol.asyncIterator]?: unknown };

function numbers(count: number, onCancel: () => void = () => {}) {
  let next = 0;
  return new BareStream<number>({
    pull(controller) {
      if (next < count) controller.enqueue(next++);
      else controller.close();
    },
    cancel: onCancel,
  });
}

it("yields every chunk in order and releases the reader", async () => {
  const stream = numbers(4);
  const seen: number[] = [];
  for await (const value of iterable(stream)) seen.push(value);
  expect(seen).toEqual([0, 1, 2, 3]);
  expect(stream.locked).toBe(false);
});

it("cancels the stream when the loop is left early", async () => {
  let cancelled = false;
  const stream = numbers(10, () => {
    cancelled = true;
  });
  for await (const value of iterable(stream)) if (value === 1) break;
  expect(cancelled).toBe(true);
  expect(stream.locked).toBe(false);
});

it("passes a stream error to the loop", async () => {
  const stream = new BareStream<number>({
    start(controller) {
      controller.error(new Error("broken"));
    },
  });
  await expect(async () => {
    for await (const _ of iterable(stream)) void _;
  }).rejects.toThrow("broken");
});

it("leaves a native iterator in place", () => {
  const prototype = ReadableStream.prototype as Iterated;
  const native = prototype[Symbol.asyncIterator];
  installStreamIteration(ReadableStream.prototype);
  expect(prototype[Symbol.asyncIterator]).toBe(native);
});
