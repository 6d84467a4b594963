// The header: the brand (back to the welcome screen), the local-only note and the action bar. A
// dialog's button is drawn only when that dialog is mounted in the shell.
import { ChartColumn, Info, Languages, Moon, Palette, PanelRight, Settings2, Sun } from "lucide-react";
import type { Ref } from "react";
import { useAppStore } from "../store";
import { looksDark, toggledTheme } from "../theme/themes";
import { systemPrefersDark } from "../theme/applyTheme";
import { IconButton } from "./IconButton";
import { useT } from "./translate";

export interface AppHeaderProps {
  onBrand(): void;
  onDesigns?: () => void;
  onWordBook?: () => void;
  onStatistics?: () => void;
  onSettings?: () => void;
  onAbout?: () => void;
  /** Absent while no library panel exists. */
  library?: { visible: boolean; onToggle(): void; buttonRef?: Ref<HTMLButtonElement> };
}

export function AppHeader({ onBrand, onDesigns, onWordBook, onStatistics, onSettings, onAbout, library }: AppHeaderProps) {
  const t = useT();
  const theme = useAppStore((state) => state.preferences.theme);
  const setPreferences = useAppStore((state) => state.setPreferences);
  const systemDark = systemPrefersDark();
  const dark = looksDark(theme, systemDark);

  return (
    <header className="app-header">
      <button type="button" className="brand" onClick={onBrand}>
        <span className="brand-mark">
          <img src="/icon.png" width={43} height={43} alt="" />
        </span>
        <span className="brand-text">
          <strong className="brand-word">{t("brand")}</strong>
          <small className="brand-tagline">{t("tagline")}</small>
        </span>
      </button>
      <p className="header-center">{t("localOnly")}</p>
      <nav className="header-actions">
        {onDesigns && (
          <IconButton label={t("designs")} onClick={onDesigns}>
            <Palette size={20} aria-hidden="true" />
          </IconButton>
        )}
        {onWordBook && (
          <IconButton label={t("wordBook")} onClick={onWordBook}>
            <Languages size={20} aria-hidden="true" />
          </IconButton>
        )}
        {onStatistics && (
          <IconButton label={t("statistics")} onClick={onStatistics}>
            <ChartColumn size={20} aria-hidden="true" />
          </IconButton>
        )}
        <IconButton label={dark ? t("light") : t("dark")} onClick={() => setPreferences({ theme: toggledTheme(theme, systemDark) })}>
          {dark ? <Sun size={20} aria-hidden="true" /> : <Moon size={20} aria-hidden="true" />}
        </IconButton>
        {onSettings && (
          <IconButton label={t("settings")} onClick={onSettings}>
            <Settings2 size={20} aria-hidden="true" />
          </IconButton>
        )}
        {onAbout && (
          <IconButton label={t("aboutUs")} onClick={onAbout}>
            <Info size={20} aria-hidden="true" />
          </IconButton>
        )}
        {library && (
          <>
            <span className="divider" aria-hidden="true" />
            <LibraryButton {...library} label={library.visible ? t("hideLibrary") : t("showLibrary")} />
          </>
        )}
      </nav>
    </header>
  );
}

function LibraryButton({ visible, onToggle, buttonRef, label }: NonNullable<AppHeaderProps["library"]> & { label: string }) {
  return (
    <button
      ref={buttonRef}
      type="button"
      className={visible ? "icon-button active" : "icon-button"}
      title={label}
      aria-label={label}
      // Its name already says what a press does; a pressed "Hide" would read as hidden.
      aria-expanded={visible}
      aria-controls="library-panel"
      onClick={onToggle}
    >
      <PanelRight size={20} aria-hidden="true" />
    </button>
  );
}
