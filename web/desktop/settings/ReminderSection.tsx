// The daily reminder: on or off, its time, its weekdays and the saying, each change stored at once
// and the reminder re-armed; a hint says when desktop notifications are refused.
import { BellRing } from "lucide-react";
import { useEffect, useState } from "react";
import type { ReminderSettings } from "../../core/records";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { notificationPermission } from "../../habits/notifications";
import { defaultReminder, rearmReminder } from "../../habits/reminders";
import { SettingsSection } from "./SettingsSection";
import { toggledDay, weekdayOrder } from "./settingsValues";

export interface ReminderSectionProps {
  onTest?: () => void;
}

export function ReminderSection({ onTest }: ReminderSectionProps) {
  const t = useT();
  const stored = useAppStore((state) => state.preferences.reminder);
  const setPreferences = useAppStore((state) => state.setPreferences);
  const reminder = stored ?? defaultReminder;
  const [refused, setRefused] = useState(false);

  // Whether notifications are refused is checked (without asking) whenever the reminder is on.
  useEffect(() => {
    if (!reminder.enabled) return;
    let current = true;
    void notificationPermission(false).then((granted) => {
      if (current) setRefused(!granted);
    });
    return () => {
      current = false;
    };
  }, [reminder.enabled]);

  const change = (patch: Partial<ReminderSettings>) => {
    const next: ReminderSettings = { ...(useAppStore.getState().preferences.reminder ?? defaultReminder), ...patch };
    setPreferences({ reminder: next });
    rearmReminder(next);
    if (patch.enabled === true && !reminder.enabled) {
      void notificationPermission(true).then((granted) => setRefused(!granted));
    }
  };

  const names = t("weekdays").split(",");
  return (
    <SettingsSection id="reminder" icon={BellRing} title={t("reminder")} wide>
      <label className="check-row">
        <input type="checkbox" checked={reminder.enabled} onChange={(event) => change({ enabled: event.currentTarget.checked })} />
        {t("reminderEnable")}
      </label>
      <fieldset className="reminder-options" disabled={!reminder.enabled}>
        <label className="reminder-time">
          <span>{t("reminderTime")}</span>
          <input
            type="time"
            dir="ltr"
            value={reminder.time}
            onChange={(event) => {
              const time = event.currentTarget.value;
              if (time !== "") change({ time });
            }}
          />
        </label>
        <div className="weekday-row" role="group" aria-label={t("reminderDays")}>
          {weekdayOrder.map((day) => {
            const on = reminder.days.includes(day);
            return (
              <button
                key={day}
                type="button"
                className={on ? "weekday selected" : "weekday"}
                aria-pressed={on}
                onClick={() => change({ days: toggledDay(useAppStore.getState().preferences.reminder?.days ?? defaultReminder.days, day) })}
              >
                {names[day]}
              </button>
            );
          })}
        </div>
        <label className="check-row">
          <input type="checkbox" checked={reminder.quote} onChange={(event) => change({ quote: event.currentTarget.checked })} />
          {t("reminderQuote")}
        </label>
      </fieldset>
      <p className="muted">{reminder.enabled && refused ? t("reminderDenied") : t("reminderHint")}</p>
      {onTest && (
        <div className="button-row start">
          <button type="button" className="secondary" onClick={onTest}>
            <BellRing size={16} aria-hidden="true" />
            {t("reminderTest")}
          </button>
        </div>
      )}
    </SettingsSection>
  );
}
