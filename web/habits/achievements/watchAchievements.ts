// The shell's achievement watcher: once the store is ready, and again whenever the statistics, the
// books, the yearly goal or the celebrated list change, it records and celebrates new achievements.
import type { StoreApi } from "zustand";
import type { AppStore } from "../../core/store";
import type { Achievement } from "../../core/shell/slots";
import { celebrationStep, computeAchievements } from "./achievements";

type Watched = Pick<StoreApi<AppStore>, "getState" | "subscribe">;

/** Starts watching; returns the function that stops it. */
export function watchAchievements(
  store: Watched,
  celebrate: (achievement: Achievement) => void,
  now: () => Date = () => new Date(),
): () => void {
  let seen: readonly unknown[] | undefined;
  const check = (state: AppStore) => {
    if (!state.ready) return;
    const { stats, books, preferences } = state;
    const inputs = [stats, books, preferences.yearGoal, preferences.earned];
    // Other changes (a scroll position, a theme) leave the achievements as they were.
    if (seen && inputs.every((value, i) => value === seen![i])) return;
    seen = inputs;
    const step = celebrationStep(computeAchievements(stats, books, preferences.yearGoal ?? 0, now()), preferences.earned);
    // The list is written only when it changed: the statistics change on every reading tick.
    if (step.earned) state.setPreferences({ earned: step.earned });
    if (step.celebrate) celebrate(step.celebrate);
  };
  check(store.getState());
  return store.subscribe(check);
}
