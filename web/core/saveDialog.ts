// The host's save dialog: the chosen path (which export_file may then write to) or null.
import { invokeCommand } from "./framework";

export async function saveDialog(suggestedName: string): Promise<string | null> {
  const path = await invokeCommand<string | null>("plugin:dialog|save", { options: { defaultPath: suggestedName } });
  return typeof path === "string" ? path : null;
}
