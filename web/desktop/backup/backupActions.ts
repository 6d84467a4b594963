// The shell's backup and restore actions: the busy pill, the hold over the interface during a
// restore, and the toasts. A refused file says it is not a backup; a failure once the file has
// passed its checks says the library could not be saved. Inside the desktop host the backup to
// restore is chosen in the host's open dialog, so that the host can read it itself.
import { errorCode } from "../../core/errorCodes";
import { translator } from "../../core/i18n/i18n";
import { openDialog } from "../../core/openDialog";
import { showToast, whileBusy, whileHeld } from "../../core/shell/shellState";
import { exportBackup } from "./exportBackup";
import { importBackup, invalidBackup, type BackupSource } from "./importBackup";

export interface BackupActionDeps {
  exportBackup: () => Promise<boolean>;
  importBackup: (source: BackupSource) => Promise<void>;
}

const defaultDeps: BackupActionDeps = { exportBackup: () => exportBackup(), importBackup: (source) => importBackup(source) };

/** The host's open dialog for a backup file, titled with the action: its path, or null when cancelled. */
const chooseBackupOnHost = () => openDialog(translator.t("restore"), [{ name: "JSON", extensions: ["json"] }]);

export async function runBackup(deps: BackupActionDeps = defaultDeps): Promise<void> {
  await whileBusy("exporting", async () => {
    try {
      if (await deps.exportBackup()) showToast("backupDone");
    } catch {
      showToast("storageError", true);
    }
  });
}

export async function runRestore(source: BackupSource, deps: BackupActionDeps = defaultDeps): Promise<void> {
  await whileHeld("restoring", () =>
    whileBusy("restoring", async () => {
      try {
        await deps.importBackup(source);
        showToast("restoreDone");
      } catch (error) {
        const refused = errorCode(error) === invalidBackup;
        showToast(refused ? "invalidBackup" : "storageError", true);
      }
    }),
  );
}

/** Asks the host's open dialog for the backup, then restores it; `chosen` runs once a file is chosen. */
export async function restoreFromHostDialog(
  chosen: () => void,
  choose: () => Promise<string | null> = chooseBackupOnHost,
  deps: BackupActionDeps = defaultDeps,
): Promise<void> {
  let path: string | null;
  try {
    path = await choose();
  } catch {
    showToast("storageError", true);
    return;
  }
  if (path === null) return;
  chosen();
  await runRestore({ hostPath: path }, deps);
}
