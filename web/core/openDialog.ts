// The host's open dialog: the chosen file's path (which the host may then read for the page) or null.
import { invokeCommand } from "./framework";

export interface FileFilter {
  name: string;
  /** Without the dot: "json". */
  extensions: string[];
}

export async function openDialog(title: string, filters: FileFilter[]): Promise<string | null> {
  const path = await invokeCommand<string | null>("plugin:dialog|open", { options: { title, filters } });
  return typeof path === "string" ? path : null;
}
