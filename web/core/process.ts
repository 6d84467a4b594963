// The framework's process plugin: starting the installed program again (after an update).
import { invokeCommand } from "./framework";

/** Starts the installed program with the same arguments; this page's process then ends. */
export async function relaunch(): Promise<void> {
  await invokeCommand("plugin:process|restart");
}
