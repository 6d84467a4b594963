// How the store changes its state: by a spread copy, not zustand's own Object.assign.
import type { StateCreator, StoreApi } from "zustand";

/**
 * Makes every change of the store's state, its own and `setState`'s, a spread copy of the state.
 * zustand copies with Object.assign, which turns a state of this many fields into a hash table of
 * about 1.5 KB at each change; a spread copy keeps the fields in place at a tenth of that. The
 * reader changes the state at every scroll event.
 */
export function spreadCopies<T extends object>(creator: StateCreator<T>): StateCreator<T> {
  return (set, get, api) => {
    const change = (partial: T | Partial<T> | ((state: T) => T | Partial<T>), replace?: boolean) => {
      const current = get();
      const next = typeof partial === "function" ? partial(current) : partial;
      // zustand keeps the same object, or a replacing one, as it is.
      if (replace || Object.is(next, current) || typeof next !== "object" || next === null) set(next as T, true);
      else set({ ...current, ...next }, true);
    };
    const setState = change as StoreApi<T>["setState"];
    api.setState = setState;
    return creator(setState, get, api);
  };
}
