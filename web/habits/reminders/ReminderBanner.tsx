// The in-window reminder: the message with the saying of the day, "Start reading", "In 10 minutes"
// and close. It stays until one of them is used.
import { BookOpen, X } from "lucide-react";
import { IconButton } from "../../core/shell/IconButton";
import type { ReminderBannerProps } from "../../core/shell/slots";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import "./reminders.css";

export function ReminderBanner({ message, onStart, onSnooze, onClose }: ReminderBannerProps) {
  const t = useT();
  const language = useAppStore((state) => state.preferences.language);
  return (
    <div className="reminder-banner" role="alert" dir={language === "ug" ? "rtl" : "ltr"}>
      <BookOpen className="reminder-icon" size={22} aria-hidden="true" />
      <div className="reminder-content">
        <strong className="reminder-title">{message.title}</strong>
        <p className="reminder-body">{message.body}</p>
        {message.quote !== undefined && <p className="reminder-quote">«{message.quote}»</p>}
        <div className="button-row">
          <button type="button" className="primary" onClick={onStart}>
            {t("startReading")}
          </button>
          <button type="button" className="secondary" onClick={onSnooze}>
            {t("snooze")}
          </button>
        </div>
      </div>
      <IconButton label={t("close")} onClick={onClose}>
        <X size={16} aria-hidden="true" />
      </IconButton>
    </div>
  );
}
