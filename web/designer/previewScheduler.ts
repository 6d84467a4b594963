// The designer's preview timing: a draw starts only after a pause of `delay` ms in the changes,
// and the result of a draw begun before a newer change is thrown away.
export const designerRenderDelay = 120;

export interface PreviewScheduler<T> {
  /** A change: restarts the wait; `draw` runs once the wait ends, and `show` gets its result if still current. */
  schedule(draw: () => Promise<T>): void;
  /** Stops the wait and drops any draw under way (the dialog closed). */
  cancel(): void;
}

export function createPreviewScheduler<T>(show: (result: T) => void, delay = designerRenderDelay): PreviewScheduler<T> {
  let generation = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  return {
    schedule(draw) {
      const mine = ++generation;
      if (timer !== undefined) clearTimeout(timer);
      timer = setTimeout(() => {
        timer = undefined;
        draw().then(
          (result) => {
            if (mine === generation) show(result);
          },
          () => {},
        );
      }, delay);
    },
    cancel() {
      generation++;
      if (timer !== undefined) clearTimeout(timer);
      timer = undefined;
    },
  };
}
