// Theme and motion: one button per theme with its swatch and name, one for the system's look, and
// the reduced-motion switch.
import { Monitor, Palette } from "lucide-react";
import type { TextKey } from "../../core/i18n/i18n";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { themes } from "../../core/theme/themes";
import { SettingsSection } from "./SettingsSection";

export function AppearanceSection() {
  const t = useT();
  const theme = useAppStore((state) => state.preferences.theme);
  const reducedMotion = useAppStore((state) => state.preferences.reducedMotion);
  const setPreferences = useAppStore((state) => state.setPreferences);
  const button = (id: string, swatch: React.ReactNode, name: string) => (
    <button
      key={id}
      type="button"
      className={id === theme ? "theme-choice selected" : "theme-choice"}
      aria-pressed={id === theme}
      onClick={() => setPreferences({ theme: id })}
    >
      {swatch}
      <span>{name}</span>
    </button>
  );
  return (
    <SettingsSection id="appearance" icon={Palette} title={t("appearance")} wide>
      <div className="theme-grid">
        {themes.map((entry) =>
          button(
            entry.id,
            <span className="theme-swatch" aria-hidden="true">
              {entry.swatch.map((colour, i) => (
                <span key={i} style={{ background: colour }} />
              ))}
            </span>,
            t(entry.id as TextKey),
          ),
        )}
        {button(
          "system",
          <span className="theme-swatch system" aria-hidden="true">
            <Monitor size={18} />
          </span>,
          t("system"),
        )}
      </div>
      <label className="check-row">
        <input type="checkbox" checked={reducedMotion} onChange={(event) => setPreferences({ reducedMotion: event.currentTarget.checked })} />
        {t("reducedMotion")}
      </label>
    </SettingsSection>
  );
}
