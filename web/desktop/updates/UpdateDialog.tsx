// The update dialog: the offer, the download and install with their progress, the failed and the
// finished state. It cannot be closed while busy; every other close is a dismissal.
import { ArrowRight, Check, Download, LoaderCircle, ShieldCheck, Sparkles, Zap } from "lucide-react";
import { Modal } from "../../core/shell/Modal";
import { useT } from "../../core/shell/translate";
import { failureText, useUpdateStore } from "./updateStore";

export function UpdateDialog() {
  const t = useT();
  const { status, version, availableVersion, progress, restartFailed, failedVersion, dismiss, install, check } =
    useUpdateStore();
  const busy = status === "downloading" || status === "installing";
  const failed = status === "error" || status === "unconfigured";
  const installed = status === "installed";
  const busyText = status === "installing" ? t("installingUpdate") : t("downloadingUpdate");

  let title = t("updatePromptTitle");
  if (failed) title = failureText(t, { restartFailed, failedVersion });
  else if (busy) title = busyText;
  else if (installed) title = t("updateInstalled");

  let icon = <Sparkles size={26} aria-hidden="true" />;
  if (busy) icon = <LoaderCircle size={26} className="update-spinner" aria-hidden="true" />;
  else if (installed) icon = <Check size={26} aria-hidden="true" />;

  return (
    <Modal title={t("appUpdates")} onClose={dismiss} dismissible={!busy} className="update-dialog">
      <div className="update-dialog-body">
        <div className="update-head">
          <span className={failed ? "update-icon failed" : "update-icon"}>{icon}</span>
          <div>
            <p className="update-eyebrow">
              {busy ? t("updateInProgress") : installed ? t("updateInstalled") : t("newVersionLabel")}
            </p>
            <h3>{title}</h3>
            {!busy && !failed && !installed && <p className="update-question">{t("updateQuestion")}</p>}
          </div>
        </div>

        {availableVersion && (
          <div className="update-versions">
            <span>
              {t("currentVersionLabel")} <bdi className="update-version">{version}</bdi>
            </span>
            <ArrowRight size={16} className="update-arrow" aria-hidden="true" />
            <span>
              {t("newVersionLabel")} <bdi className="update-version">{availableVersion}</bdi>
            </span>
          </div>
        )}

        {busy ? (
          <div className="update-progress">
            <div className="update-progress-text">
              <span>{busyText}</span>
              <span className="numeric">{progress === null ? "" : `${progress}%`}</span>
            </div>
            <progress max={100} value={progress ?? undefined} aria-label={t("downloadingUpdate")} />
            <p className="update-keep-open">{t("updateKeepOpen")}</p>
          </div>
        ) : (
          !failed &&
          !installed && (
            <ul className="update-benefits" role="list">
              <li>
                <Zap size={16} aria-hidden="true" />
                {t("updateBenefit")}
              </li>
              <li>
                <ShieldCheck size={16} aria-hidden="true" />
                {t("updatePreservesBooks")}
              </li>
            </ul>
          )
        )}
      </div>

      {!busy && (
        <div className="modal-footer">
          {installed ? (
            <button type="button" className="secondary" onClick={dismiss}>
              {t("close")}
            </button>
          ) : (
            <>
              {failed ? (
                <button type="button" className="primary" onClick={() => void check(false)}>
                  {t("retry")}
                </button>
              ) : (
                <button type="button" className="primary" disabled={status === "checking"} onClick={() => void install()}>
                  <Download size={16} aria-hidden="true" />
                  {t("updateNow")}
                </button>
              )}
              <button type="button" className="secondary" onClick={dismiss}>
                {t("later")}
              </button>
            </>
          )}
        </div>
      )}
    </Modal>
  );
}
