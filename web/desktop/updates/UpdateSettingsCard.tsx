// The update section of the settings dialog (inside the desktop host only): the running version,
// where the last check stands, "Check for updates" and, with an update held, "View update".
import { ArrowRight, Check, RefreshCw, Sparkles } from "lucide-react";
import { useEffect } from "react";
import { isDesktopHost } from "../../core/framework";
import { useT } from "../../core/shell/translate";
import { failureText, useUpdateStore, type UpdateStatus } from "./updateStore";
import "./updates.css";

export function UpdateSettingsCard() {
  const t = useT();
  const { version, status, availableVersion, update, restartFailed, failedVersion, check, openDialog, loadVersion } =
    useUpdateStore();
  const locked = status === "checking" || status === "downloading" || status === "installing";

  useEffect(() => {
    if (isDesktopHost) void loadVersion();
  }, [loadVersion]);
  if (!isDesktopHost) return null;

  const line: Partial<Record<UpdateStatus, React.ReactNode>> = {
    available: (
      <span className="update-status-pill">
        {t("updateAvailable", { version: availableVersion ?? "" })}
      </span>
    ),
    current: (
      <>
        <Check size={16} aria-hidden="true" />
        {t("upToDate")}
      </>
    ),
    checking: t("checkingUpdates"),
    unconfigured: t("updatesNotConfigured"),
    error: failureText(t, { restartFailed, failedVersion }),
    downloading: t("downloadingUpdate"),
    installing: t("installingUpdate"),
    installed: t("updateInstalled"),
  };

  return (
    <section id="settings-updates" className="update-settings" aria-labelledby="settings-updates-title">
      <div className="update-settings-head">
        <span className="update-tile">
          <Sparkles size={20} aria-hidden="true" />
        </span>
        <div>
          <h3 id="settings-updates-title">{t("appUpdates")}</h3>
          <p className="muted">{t("autoUpdateEnabled")}</p>
          <p className="update-current">{t("currentVersion", { version })}</p>
        </div>
      </div>
      <p className="update-status-line" role="status">
        {line[status] ?? null}
      </p>
      <div className="button-row">
        <button type="button" className="secondary" disabled={locked} onClick={() => void check(false)}>
          <RefreshCw size={16} aria-hidden="true" />
          {t("checkUpdates")}
        </button>
        {update && (
          <button type="button" className="primary" disabled={locked} onClick={openDialog}>
            {t("reviewUpdate")}
            <ArrowRight size={16} className="update-arrow" aria-hidden="true" />
          </button>
        )}
      </div>
    </section>
  );
}
