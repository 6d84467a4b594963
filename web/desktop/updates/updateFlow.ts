// The update flow's steps over the framework's plugins: the check (only when the host has an
// update endpoint), the download, flush, install and restart of a found update, and the news of an
// update that could not start and was rolled back.
import { invokeCommand } from "../../core/framework";
import type { DownloadEvent, Update } from "../../core/updater";

export type { DownloadEvent, Update } from "../../core/updater";

export const CHECK_TIMEOUT_MS = 15_000;
export const DOWNLOAD_TIMEOUT_MS = 120_000;

/** The host has no update endpoint configured. */
export class UpdaterNotConfigured extends Error {
  constructor() {
    super("UPDATER_NOT_CONFIGURED");
    this.name = "UpdaterNotConfigured";
  }
}

/** The update on offer, or null when the manifest offers nothing newer. */
export async function checkForUpdate(): Promise<Update | null> {
  if (!(await invokeCommand<boolean>("updater_configured"))) throw new UpdaterNotConfigured();
  const updater = await import("../../core/updater");
  return updater.check({ timeout: CHECK_TIMEOUT_MS });
}

/**
 * The version whose start failed after the last update, so that the previous one was put back;
 * the host answers it once. Null when nothing failed or the host has no update endpoint.
 */
export async function takeFailedUpdate(): Promise<string | null> {
  if (!(await invokeCommand<boolean>("updater_configured"))) return null;
  return invokeCommand<string | null>("plugin:updater|take_failed_update");
}

/** The update is installed; only the restart failed. */
export class RestartFailed extends Error {
  constructor(cause: unknown) {
    super(String(cause instanceof Error ? cause.message : cause));
    this.name = "RestartFailed";
  }
}

/** Download, then `beforeInstall`, then install and restart; fails with the first failing step. */
export async function downloadAndInstall(
  update: Update,
  beforeInstall: () => Promise<void>,
  onEvent: (event: DownloadEvent) => void,
): Promise<void> {
  await update.download(onEvent, { timeout: DOWNLOAD_TIMEOUT_MS });
  await beforeInstall();
  await update.install();
  try {
    const process = await import("../../core/process");
    await process.relaunch();
  } catch (error) {
    throw new RestartFailed(error);
  }
}
