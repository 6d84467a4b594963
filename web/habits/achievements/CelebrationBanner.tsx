// The banner that celebrates a newly earned achievement; it stays until it is closed or its button
// opens the statistics, or Escape closes it.
import { Trophy, X } from "lucide-react";
import { useEffect, useRef } from "react";
import { IconButton } from "../../core/shell/IconButton";
import type { CelebrationBannerProps } from "../../core/shell/slots";
import { useT } from "../../core/shell/translate";
import { achievementText } from "./achievements";
import "../habits.css";

export function CelebrationBanner({ achievement, onView, onClose }: CelebrationBannerProps) {
  const t = useT();
  const { name, description } = achievementText(t, achievement);
  const close = useRef(onClose);
  close.current = onClose;
  // Before anything else hears the key: the banner stands above any open dialog, so it refuses the
  // key to the dialog, which stays. The press still goes on: the reader's own Escape (the search
  // bar, area mode, focus mode) works whether or not a banner is shown.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented || event.isComposing) return;
      event.preventDefault();
      close.current();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);
  return (
    <div className="celebration-banner" role="status">
      <span className="celebration-icon">
        <Trophy size={26} aria-hidden="true" />
      </span>
      <div className="celebration-text">
        <strong>{t("congrats")}</strong>
        <p>{t("achievementEarned", { name })}</p>
        <p className="muted">{description}</p>
        <button type="button" className="primary" onClick={onView}>
          {t("viewAchievements")}
        </button>
      </div>
      <IconButton label={t("close")} onClick={onClose}>
        <X size={18} aria-hidden="true" />
      </IconButton>
    </div>
  );
}
