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
  // The first run records what was reached before it without a word. When nothing was, no list is
  // written (a first start writes nothing), and from then on this session celebrates as usual.
  let firstRunDone = false;
  const check = (state: AppStore) => {
    if (!state.ready) return;
    const { stats, books, preferences } = state;
    const inputs = [stats, books, preferences.yearGoal, preferences.earned];
    // Other changes (a scroll position, a theme) leave the achievements as they were.
    if (seen && inputs.every((value, i) => value === seen![i])) return;
    seen = inputs;
    const stored = preferences.earned ?? (firstRunDone ? [] : undefined);
    firstRunDone = true;
    const step = celebrationStep(computeAchievements(stats, books, preferences.yearGoal ?? 0, now()), stored);
    // The list is written only when it changed: the statistics change on every reading tick.
    if (step.earned) state.setPreferences({ earned: step.earned });
    if (step.celebrate) celebrate(step.celebrate);
  };
  check(store.getState());
  return store.subscribe(check);
}
