// Shown while the active book's document is being opened or failed to open; once nothing is busy
// it offers a retry that makes the same book active again.
import { useShellStore } from "./shellState";
import { useT } from "./translate";

export function LoadingPanel({ onRetry }: { onRetry(): void }) {
  const t = useT();
  const busy = useShellStore((state) => state.busyKey !== "");
  return (
    <div className="loading-reader">
      <span className="spinner" aria-hidden="true" />
      <p>{t("loading")}</p>
      {!busy && (
        <button type="button" className="secondary" onClick={onRetry}>
          {t("retry")}
        </button>
      )}
    </div>
  );
}
