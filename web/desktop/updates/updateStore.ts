// UpdateStore: where the update flow stands (check, notice, dialog, download with progress,
// install), beside the page-wide pending check and dismissal count. Only "updates:dismissed" is
// stored, in local storage.
import { create, type StoreApi, type UseBoundStore } from "zustand";
import { hostVersion } from "../../core/appVersion";
import type { Translate } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import {
  checkForUpdate,
  downloadAndInstall,
  RestartFailed,
  takeFailedUpdate,
  UpdaterNotConfigured,
  type DownloadEvent,
  type Update,
} from "./updateFlow";

export type UpdateStatus =
  | "idle"
  | "checking"
  | "available"
  | "current"
  | "unconfigured"
  | "error"
  | "downloading"
  | "installing"
  | "installed";

export interface UpdateState {
  /** The running version as the host reports it (empty until known). */
  version: string;
  availableVersion: string | null;
  status: UpdateStatus;
  update: Update | null;
  /** Download progress 0 to 100; null while no total size is known. */
  progress: number | null;
  notice: boolean;
  dialog: boolean;
  /** The last install went in but the program could not restart itself. */
  restartFailed: boolean;
  /** The version that could not start after the last update, which was rolled back. */
  failedVersion: string | null;
}

export interface UpdateActions {
  /** True only when a silent check has just shown the notice. */
  check(silent?: boolean): Promise<boolean>;
  dismiss(): void;
  openDialog(): void;
  install(): Promise<void>;
  /** Reads the running version from the host once. */
  loadVersion(): Promise<void>;
  /** Asks the host once whether the last update could not start and was rolled back. */
  loadFailedUpdate(): Promise<void>;
}

export type UpdateStore = UpdateState & UpdateActions;

export const DISMISSED_KEY = "updates:dismissed";
export const DISMISS_MS = 24 * 60 * 60 * 1000;

export interface UpdateStoreDeps {
  checkForUpdate(): Promise<Update | null>;
  downloadAndInstall(update: Update, beforeInstall: () => Promise<void>, onEvent: (event: DownloadEvent) => void): Promise<void>;
  flush(): Promise<void>;
  hostVersion(): Promise<string>;
  takeFailedUpdate(): Promise<string | null>;
  /** The web view's local storage; may throw when there is none. */
  local(): Pick<Storage, "getItem" | "setItem">;
  now(): number;
}

const defaultDeps: UpdateStoreDeps = {
  checkForUpdate,
  downloadAndInstall,
  flush: () => useAppStore.getState().flush(),
  hostVersion,
  takeFailedUpdate,
  local: () => window.localStorage,
  now: () => Date.now(),
};

/** received ÷ total as a whole percentage (halves upward), at most 100; null without a total. */
export function downloadPercent(received: number, total: number | undefined): number | null {
  if (!total) return null;
  return Math.min(100, Math.round((received / total) * 100));
}

/** True when this version's notice was dismissed and the dismissal has not run out. */
export function isUpdateDismissed(
  version: string,
  local: () => Pick<Storage, "getItem"> = defaultDeps.local,
  now: () => number = defaultDeps.now,
): boolean {
  try {
    const stored = JSON.parse(local().getItem(DISMISSED_KEY) ?? "null") as { version?: unknown; until?: unknown } | null;
    return stored?.version === version && typeof stored.until === "number" && stored.until > now();
  } catch {
    return false;
  }
}

/** What went wrong, for the "error" status. */
export function failureText(t: Translate, state: Pick<UpdateState, "restartFailed" | "failedVersion">): string {
  if (state.failedVersion) return t("updateRolledBack", { version: state.failedVersion });
  return state.restartFailed ? t("updateRestartFailed") : t("updateFailed");
}

const busy = (status: UpdateStatus) => status === "downloading" || status === "installing";

export function createUpdateStore(given: Partial<UpdateStoreDeps> = {}): UseBoundStore<StoreApi<UpdateStore>> {
  const deps: UpdateStoreDeps = { ...defaultDeps, ...given };
  let pendingUpdateCheck: Promise<boolean> | null = null;
  let dismissCount = 0;
  let versionAsked = false;
  let failureAsked = false;

  return create<UpdateStore>()((set, get) => ({
    version: "",
    availableVersion: null,
    status: "idle",
    update: null,
    progress: null,
    notice: false,
    dialog: false,
    restartFailed: false,
    failedVersion: null,

    check(silent = false) {
      if (pendingUpdateCheck) return pendingUpdateCheck;
      if (busy(get().status)) return Promise.resolve(false);
      // The news of a rolled-back update stays until the user checks again; silently offering the
      // version that could not start would replace it.
      if (silent && get().failedVersion) return Promise.resolve(false);
      const previous = get().update;
      const dismissedBefore = dismissCount;
      set({ status: "checking", restartFailed: false, failedVersion: null });

      const running = (async () => {
        try {
          const found = await deps.checkForUpdate();
          if (previous && previous !== found) previous.close().catch(() => {});
          set({
            update: found,
            availableVersion: found?.version ?? null,
            status: found ? "available" : "current",
            progress: null,
          });
          if (!found) {
            set({ notice: false, dialog: false });
            return false;
          }
          // Dismissed while the check ran: show nothing.
          if (dismissCount !== dismissedBefore) return false;
          if (silent) {
            const { notice, dialog } = get();
            if (notice || dialog || isUpdateDismissed(found.version, deps.local, deps.now)) return false;
            set({ notice: true });
            return true;
          }
          set({ dialog: true, notice: false });
          return false;
        } catch (error) {
          if (silent) set({ status: previous ? "available" : "idle" });
          else set({ status: error instanceof UpdaterNotConfigured ? "unconfigured" : "error" });
          return false;
        }
      })();
      pendingUpdateCheck = running;
      void running.then(() => {
        if (pendingUpdateCheck === running) pendingUpdateCheck = null;
      });
      return running;
    },

    dismiss() {
      const { status, availableVersion } = get();
      if (busy(status)) return;
      dismissCount += 1;
      if (availableVersion) {
        try {
          deps.local().setItem(DISMISSED_KEY, JSON.stringify({ version: availableVersion, until: deps.now() + DISMISS_MS }));
        } catch {
          // The dismissal then lasts for this page only.
        }
      }
      set({ notice: false, dialog: false });
    },

    openDialog() {
      set({ dialog: true, notice: false });
    },

    async install() {
      const { update, status } = get();
      if (!update || status === "checking" || busy(status)) return;
      set({ status: "downloading", dialog: true, notice: false, progress: null, restartFailed: false, failedVersion: null });
      let received = 0;
      let total: number | undefined;
      try {
        await deps.downloadAndInstall(
          update,
          async () => {
            await deps.flush();
            set({ status: "installing" });
          },
          (event) => {
            if (event.event === "Started") {
              total = event.data.contentLength;
              received = 0;
            } else if (event.event === "Progress") {
              received += event.data.chunkLength;
            }
            set({ progress: downloadPercent(received, total) });
          },
        );
        set({ status: "installed" });
      } catch (error) {
        set({ status: "error", restartFailed: error instanceof RestartFailed });
      } finally {
        update.close().catch(() => {});
        set({ update: null });
      }
    },

    async loadVersion() {
      if (versionAsked) return;
      versionAsked = true;
      try {
        set({ version: await deps.hostVersion() });
      } catch {
        versionAsked = false;
      }
    },

    async loadFailedUpdate() {
      if (failureAsked) return;
      failureAsked = true;
      let version: string | null;
      try {
        version = await deps.takeFailedUpdate();
      } catch {
        return;
      }
      // The host forgets it once answered, so the user is told now, in the dialog they last saw.
      if (!version || get().status !== "idle") return;
      set({ status: "error", failedVersion: version, restartFailed: false, dialog: true, notice: false });
    },
  }));
}

export const useUpdateStore = createUpdateStore();
