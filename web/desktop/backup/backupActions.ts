// The shell's backup and restore actions: the busy pill, the hold over the interface during a
// restore, and the toasts. A refused file says it is not a backup; a failure once the file has
// passed its checks says the library could not be saved.
import { showToast, whileBusy, whileHeld } from "../../core/shell/shellState";
import { exportBackup } from "./exportBackup";
import { importBackup, invalidBackup } from "./importBackup";

export interface BackupActionDeps {
  exportBackup: () => Promise<boolean>;
  importBackup: (file: Blob) => Promise<void>;
}

const defaultDeps: BackupActionDeps = { exportBackup: () => exportBackup(), importBackup: (file) => importBackup(file) };

export async function runBackup(deps: BackupActionDeps = defaultDeps): Promise<void> {
  await whileBusy("exporting", async () => {
    try {
      if (await deps.exportBackup()) showToast("backupDone");
    } catch {
      showToast("storageError", true);
    }
  });
}

export async function runRestore(file: Blob, deps: BackupActionDeps = defaultDeps): Promise<void> {
  await whileHeld("restoring", () =>
    whileBusy("restoring", async () => {
      try {
        await deps.importBackup(file);
        showToast("restoreDone");
      } catch (error) {
        const refused = error instanceof Error && error.message === invalidBackup;
        showToast(refused ? "invalidBackup" : "storageError", true);
      }
    }),
  );
}
