// The busy pill: a spinner and the running operation's text, hidden while a password is asked for.
import { useShellStore, usePasswordPrompt } from "./shellState";
import { useT } from "./translate";

export function BusyPill() {
  const t = useT();
  const busyKey = useShellStore((state) => state.busyKey);
  const values = useShellStore((state) => state.busyValues);
  const asking = usePasswordPrompt((state) => state.prompt !== null);
  if (!busyKey || asking) return null;
  return (
    <div className="busy-pill" role="status">
      <span className="spinner" aria-hidden="true" />
      <span>{t(busyKey, values)}</span>
    </div>
  );
}
