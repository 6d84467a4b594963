// The reminder's check loop: at once, when the store has loaded and every 20 seconds. A reminder
// that comes due while a book is open in the visible, focused window is taken as read for the day.
import { dayKey } from "../../core/ids";
import { useAppStore } from "../../core/store";
import { checkReminder } from "./reminderSchedule";

export const reminderCheckInterval = 20_000;

type StoreApi = Pick<typeof useAppStore, "getState" | "subscribe">;

export interface ReminderLoopDeps {
  store?: StoreApi;
  doc?: Pick<Document, "hidden" | "hasFocus">;
  now?: () => Date;
}

/** Starts the loop; `fire` runs when the reminder should show. Returns the function that stops it. */
export function runReminderCheck(fire: () => void, deps: ReminderLoopDeps = {}): () => void {
  const store = deps.store ?? useAppStore;
  const doc = deps.doc ?? document;
  const now = deps.now ?? (() => new Date());
  const check = () => {
    const state = store.getState();
    const settings = state.preferences.reminder;
    if (!state.ready || settings === undefined) return;
    const at = now();
    const goalMet = (state.stats[dayKey(at)]?.seconds ?? 0) >= state.preferences.goal * 60;
    if (!checkReminder(settings, goalMet, at)) return;
    if (state.activeId !== null && !doc.hidden && doc.hasFocus()) return;
    fire();
  };
  check();
  const timer = setInterval(check, reminderCheckInterval);
  const stopWatching = store.subscribe((state, previous) => {
    if (state.ready && !previous.ready) check();
  });
  return () => {
    clearInterval(timer);
    stopWatching();
  };
}
