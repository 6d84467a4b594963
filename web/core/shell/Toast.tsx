// The one toast: its text is translated when drawn; errors are alerts with the red icon.
import { Check, CircleAlert, X } from "lucide-react";
import { dismissToast, useShellStore } from "./shellState";
import { useT } from "./translate";

export function Toast() {
  const t = useT();
  const toast = useShellStore((state) => state.toast);
  if (!toast) return null;
  return (
    <div className={toast.error ? "toast error" : "toast"} role={toast.error ? "alert" : "status"}>
      {toast.error ? <CircleAlert size={18} aria-hidden="true" /> : <Check size={18} aria-hidden="true" />}
      <span>{t(toast.key, toast.values)}</span>
      <button type="button" className="toast-close" aria-label={t("close")} title={t("close")} onClick={dismissToast}>
        <X size={15} aria-hidden="true" />
      </button>
    </div>
  );
}
