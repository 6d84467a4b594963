// The framework's notification plugin as the page calls it; loaded on demand, inside the desktop host
// only.
import { invokeCommand } from "./framework";

/** True when desktop notifications may be shown. */
export async function isPermissionGranted(): Promise<boolean> {
  return (await invokeCommand<boolean>("plugin:notification|is_permission_granted")) === true;
}

/** Asks for the permission; "granted" when notifications may be shown. */
export async function requestPermission(): Promise<string> {
  return String(await invokeCommand<string>("plugin:notification|request_permission"));
}

export interface PluginNotification {
  title: string;
  body: string;
  /** A notification of the same group takes the place of the last one. */
  group?: string;
}

export async function sendNotification(notification: PluginNotification): Promise<void> {
  await invokeCommand("plugin:notification|notify", { options: notification });
}
