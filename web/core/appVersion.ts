// The host's package version (what update manifests are compared against), as shown to the user.
import { invokeCommand } from "./framework";

export async function hostVersion(): Promise<string> {
  return invokeCommand<string>("plugin:app|version");
}
