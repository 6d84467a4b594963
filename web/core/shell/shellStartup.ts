// The shell's start-up effects, in order: the library's load, the appearance, the reading clock
// with the close request, the reminder checks, the achievements and the tray.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { isDesktopHost } from "../framework";
import { pendingWrites, useAppStore } from "../store";
import { applyAppearance } from "./appearance";
import { closeHookPlacement, handleCloseRequest } from "./closeRequest";
import { loadHostWindow } from "./hostWindow";
import { startReadingClock } from "./readingClock";
import { showToast } from "./shellState";
import type { Achievement, ReminderMessage, ShellSlots } from "./slots";
import { useT } from "./translate";

/** The library's load, begun before the first render so that its answer can come with the first paint. */
export interface ShellStart {
  closeHook: ReturnType<typeof closeHookPlacement>;
}

type CloseHook = ShellStart["closeHook"];

function loadLibrary(closeHook: CloseHook): void {
  void useAppStore
    .getState()
    .initialize(closeHook.placed)
    .catch(() => showToast("storageError", true));
}

/**
 * Places the close-request hook: a close flushes first, then hides the window (tray on, with an
 * icon in place) or ends the program. Settles `closeHook` once placed or found impossible.
 */
function placeCloseHook(closeHook: CloseHook, slots: () => ShellSlots): () => void {
  if (!isDesktopHost) {
    closeHook.settle();
    return () => {};
  }
  let stopped = false;
  let removeCloseHandler: (() => void) | undefined;
  const loadWindow = slots().loadCurrentWindow ?? loadHostWindow;
  void loadWindow()
    .then((window) =>
      window.onCloseRequested((event) =>
        handleCloseRequest(event, {
          flush: () => useAppStore.getState().flush(),
          unsaved: () => {
            const pending = pendingWrites();
            return pending.statsDirty || pending.dirtyBookIds.length > 0 || pending.unsavedSettings.length > 0;
          },
          // Hidden only while an icon is there to bring it back; otherwise closing ends the program.
          trayEnabled: () => useAppStore.getState().preferences.tray === true && (slots().tray?.iconInPlace() ?? false),
          window,
          onFailure: () => showToast("storageError", true),
        }),
      ),
    )
    .then((remove) => {
      if (stopped) return remove();
      removeCloseHandler = remove;
      closeHook.settle();
    })
    .catch(() => closeHook.settle());
  return () => {
    stopped = true;
    removeCloseHandler?.();
  };
}

/**
 * Asks the store for the library now; the records apply only once the close hook is placed. The hook
 * is asked for with the reads, not after the first paint: behind the books' answer its own answer
 * came tens of milliseconds after them and held them back. Placed for the page's life.
 */
export function startLoading(slots: ShellSlots = {}): ShellStart {
  const closeHook = closeHookPlacement();
  placeCloseHook(closeHook, () => slots);
  loadLibrary(closeHook);
  return { closeHook };
}

export interface ShellStartup {
  start?: ShellStart;
  slotsRef: RefObject<ShellSlots>;
  onReminder(message: ReminderMessage): void;
  onCelebrate(achievement: Achievement): void;
}

export function useShellStartup({ start, slotsRef, onReminder, onCelebrate }: ShellStartup): void {
  const t = useT();
  const ready = useAppStore((state) => state.ready);
  const language = useAppStore((state) => state.preferences.language);
  const theme = useAppStore((state) => state.preferences.theme);
  const reducedMotion = useAppStore((state) => state.preferences.reducedMotion);
  const trayChoice = useAppStore((state) => state.preferences.tray === true);
  const loadStarted = useRef(false);
  // The library loads once the close-request hook is in place (or could not be placed), so a close
  // once the library shows always flushes first and honours the tray. Never changes.
  const [closeHook] = useState(() => start?.closeHook ?? closeHookPlacement());

  // 1. load: the reads go out before the first paint; the records apply once the hook is placed
  useLayoutEffect(() => {
    if (loadStarted.current || start) return;
    loadStarted.current = true;
    loadLibrary(closeHook);
  }, [closeHook, start]);

  // 2. appearance
  useEffect(
    () => applyAppearance({ language, theme, reducedMotion }, t("appTitle")),
    [language, theme, reducedMotion, t],
  );

  // 3. reading clock, event flushes and, without an early start, the close request
  useEffect(() => {
    const stopClock = startReadingClock({ store: useAppStore.getState });
    const removeCloseHook = start ? () => {} : placeCloseHook(closeHook, () => slotsRef.current);
    return () => {
      stopClock();
      removeCloseHook();
    };
  }, [closeHook, slotsRef, start]);

  // 4. reminders: a check at once and every 20 s, restarted on a language change
  useEffect(
    () =>
      slotsRef.current.reminders?.runReminderCheck(() => {
        const message = slotsRef.current.reminders?.fireReminder();
        if (message) onReminder(message);
      }),
    [language, onReminder, slotsRef],
  );

  // 5. achievements: from when the store is ready, each one celebrated once
  useEffect(() => slotsRef.current.watchAchievements?.(useAppStore, onCelebrate), [onCelebrate, slotsRef]);

  // 6. tray
  useEffect(() => {
    if (!ready || !isDesktopHost) return;
    slotsRef.current.tray?.sync({
      tray: trayChoice,
      open: t("trayOpen"),
      quit: t("trayQuit"),
      tooltip: t("appTitle"),
      flush: () => useAppStore.getState().flush(),
    });
  }, [ready, slotsRef, trayChoice, t]);
}
