// The interface language: one button per language, named in that language, and the system's choice.
import { Languages } from "lucide-react";
import type { TextKey } from "../../core/i18n/i18n";
import type { Language } from "../../core/records";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { SettingsSection } from "./SettingsSection";
import { systemLanguage } from "./settingsValues";

const languageNames: readonly [Language, TextKey][] = [
  ["ug", "uyghur"],
  ["tr", "turkish"],
  ["en", "english"],
];

export function LanguageSection() {
  const t = useT();
  const language = useAppStore((state) => state.preferences.language);
  const setPreferences = useAppStore((state) => state.setPreferences);
  return (
    <SettingsSection id="language" icon={Languages} title={t("language")}>
      <div className="settings-choices">
        {languageNames.map(([code, name]) => (
          <button
            key={code}
            type="button"
            lang={code}
            className={code === language ? "choice selected" : "choice"}
            aria-pressed={code === language}
            onClick={() => setPreferences({ language: code })}
          >
            {t(name)}
          </button>
        ))}
      </div>
      <button type="button" className="text-button" onClick={() => setPreferences({ language: systemLanguage(navigator.language) })}>
        {t("systemLanguage")}
      </button>
    </SettingsSection>
  );
}
