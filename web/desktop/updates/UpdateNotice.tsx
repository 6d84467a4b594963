// The notice card near the bottom corner at the end side: a found update offered once, with
// "Update now" and "Later" (closing it is a dismissal too).
import { Download, Sparkles, X } from "lucide-react";
import { IconButton } from "../../core/shell/IconButton";
import { useT } from "../../core/shell/translate";
import { useUpdateStore } from "./updateStore";

export function UpdateNotice() {
  const t = useT();
  const availableVersion = useUpdateStore((s) => s.availableVersion);
  const dismiss = useUpdateStore((s) => s.dismiss);
  const install = useUpdateStore((s) => s.install);

  return (
    <section className="update-notice" role="status" aria-label={t("updatePromptTitle")}>
      <div className="update-notice-close">
        <IconButton label={t("close")} onClick={dismiss}>
          <X size={16} aria-hidden="true" />
        </IconButton>
      </div>
      <div className="update-notice-head">
        <img src="/icon.png" width={44} height={44} alt="" />
        <div>
          <p className="update-eyebrow">
            <Sparkles size={13} aria-hidden="true" />
            {t("newVersionLabel")}
          </p>
          <h3>{t("updatePromptTitle")}</h3>
        </div>
        <bdi className="update-version-pill">{availableVersion}</bdi>
      </div>
      <p className="update-question">{t("updateQuestion")}</p>
      <div className="button-row">
        <button type="button" className="primary" onClick={() => void install()}>
          <Download size={16} aria-hidden="true" />
          {t("updateNow")}
        </button>
        <button type="button" className="secondary" onClick={dismiss}>
          {t("later")}
        </button>
      </div>
    </section>
  );
}
