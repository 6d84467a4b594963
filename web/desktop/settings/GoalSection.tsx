// The daily goal in minutes. The field keeps what is typed while it is edited (so clearing it and
// typing 45 gives 45); every change stores the number it stands for, and leaving the field shows
// the stored value again.
import { Target } from "lucide-react";
import { useId, useState } from "react";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { SettingsSection } from "./SettingsSection";
import { goalFromText, maxGoal, minGoal } from "./settingsValues";

export function GoalSection() {
  const t = useT();
  const goal = useAppStore((state) => state.preferences.goal);
  const setPreferences = useAppStore((state) => state.setPreferences);
  const [typed, setTyped] = useState<string | null>(null);
  const unit = useId();

  const change = (text: string) => {
    setTyped(text);
    setPreferences({ goal: goalFromText(text) });
  };
  const leave = () => {
    if (typed !== null && goalFromText(typed) !== goal) setPreferences({ goal: goalFromText(typed) });
    setTyped(null);
  };

  return (
    <SettingsSection id="goal" icon={Target} title={t("dailyGoal")}>
      <div className="goal-field">
        <input
          type="number"
          min={minGoal}
          max={maxGoal}
          aria-label={t("dailyGoal")}
          // The unit beside the field, a text-only flex item, is not in WebKitGTK's tree: the field
          // says it with its figure.
          aria-describedby={unit}
          value={typed ?? String(goal)}
          onChange={(event) => change(event.currentTarget.value)}
          onBlur={leave}
        />
        <span id={unit}>{t("minutes")}</span>
      </div>
      <p className="muted">{t("goalHint")}</p>
    </SettingsSection>
  );
}
