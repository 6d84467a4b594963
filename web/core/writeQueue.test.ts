// The write queue runs jobs one at a time in queued order, whatever the earlier ones gave.
import { describe, expect, it } from "vitest";
import { createWriteQueue } from "./writeQueue";

const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe("write queue", () => {
  it("starts each job after the previous one settled, failed ones included", async () => {
    const failures: unknown[] = [];
    const queue = createWriteQueue((error) => failures.push(error));
    const log: string[] = [];
    const job = (name: string, ms: number, fail = false) => async () => {
      log.push(`start ${name}`);
      await settle(ms);
      log.push(`end ${name}`);
      if (fail) throw new Error(name);
      return name;
    };
    const outcomes = await Promise.allSettled([
      queue.enqueue(job("a", 20, true)),
      queue.enqueue(job("b", 1)),
      queue.enqueue(job("c", 5, true)),
      queue.enqueue(job("d", 0)),
    ]);
    expect(log).toEqual(["start a", "end a", "start b", "end b", "start c", "end c", "start d", "end d"]);
    expect(outcomes.map((o) => o.status)).toEqual(["rejected", "fulfilled", "rejected", "fulfilled"]);
    expect(failures.map((e) => (e as Error).message)).toEqual(["a", "c"]);
  });

  it("runs a job that throws at once like a failed one", async () => {
    const queue = createWriteQueue(() => {});
    const first = queue.enqueue(() => {
      throw new Error("sync");
    });
    await expect(first).rejects.toThrow("sync");
    await expect(queue.enqueue(async () => 1)).resolves.toBe(1);
  });
});
