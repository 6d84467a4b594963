// The serial write queue: each job starts once every job queued before it has settled, whatever
// their outcome, so two writes of one record land in the order they were made.

export type WriteJob<T> = () => Promise<T>;

export interface WriteQueue {
  /** Resolves or rejects with the job's own outcome. */
  enqueue<T>(job: WriteJob<T>): Promise<T>;
}

export function createWriteQueue(onFailure: (error: unknown) => void): WriteQueue {
  let tail: Promise<unknown> = Promise.resolve();
  return {
    enqueue<T>(job: WriteJob<T>): Promise<T> {
      const next = tail.catch(() => undefined).then(() => job());
      tail = next;
      next.catch(onFailure);
      return next;
    },
  };
}
