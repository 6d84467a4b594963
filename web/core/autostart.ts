// The framework's start-at-login module inside the desktop host: the system starts the program
// (hidden, with "--minimized") when the user logs in while it is enabled.
import { invokeCommand } from "./framework";

export async function enable(): Promise<void> {
  await invokeCommand("plugin:autostart|enable");
}

export async function disable(): Promise<void> {
  await invokeCommand("plugin:autostart|disable");
}

export async function isEnabled(): Promise<boolean> {
  return (await invokeCommand<boolean>("plugin:autostart|is_enabled")) === true;
}
