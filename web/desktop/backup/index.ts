// Backup and restore of the whole library, as the shell's slots take them.
export { restoreFromHostDialog, runBackup, runRestore } from "./backupActions";
export { bytesToBase64 } from "./base64";
export { exportBackup, backupFileName, buildBackupBlob } from "./exportBackup";
export { importBackup } from "./importBackup";
export { validateBackup } from "./validateBackup";
