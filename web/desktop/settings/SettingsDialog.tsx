// The settings dialog: a navigation column and the sections in a scrolling content area. Every
// control stores its change at once; there is no save step, and closing keeps everything.
import { Info } from "lucide-react";
import { useRef, useState } from "react";
import { onDesktopHost } from "../../core/hostPath";
import { Modal } from "../../core/shell/Modal";
import type { SettingsDialogProps } from "../../core/shell/slots";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { UpdateSettingsCard } from "../updates/UpdateSettingsCard";
import { AppearanceSection } from "./AppearanceSection";
import { isAutostartEnabled, switchAutostart, switchTray } from "../tray/autostart";
import { BackgroundSection, type BackgroundSwitches } from "./BackgroundSection";
import { BackupSection } from "./BackupSection";
import { GoalSection } from "./GoalSection";
import { LanguageSection } from "./LanguageSection";
import { QuotesSection } from "./QuotesSection";
import { ReminderSection } from "./ReminderSection";
import { SettingsSection } from "./SettingsSection";
import { sectionElementId, shownSections, type SectionId } from "./settingsSections";
import { ShortcutsSection } from "./ShortcutsSection";
import "./settings.css";

const trayBackground: BackgroundSwitches = {
  isAutostartEnabled,
  switchAutostart: (on) => switchAutostart(on),
  switchTray: (on, autostartOn) => switchTray(on, autostartOn),
};

export interface SettingsDialogOwnProps extends SettingsDialogProps {
  /** For tests: the background switches in place of the tray's. */
  background?: BackgroundSwitches;
}

export function SettingsDialog({ onClose, onAbout, onBackup, onRestore, onTestReminder, background = trayBackground }: SettingsDialogOwnProps) {
  const t = useT();
  const desktop = onDesktopHost();
  const entries = shownSections(desktop);
  const [selected, setSelected] = useState<SectionId>(entries[0].id);
  const content = useRef<HTMLDivElement>(null);

  const select = (id: SectionId) => {
    setSelected(id);
    const smooth = !useAppStore.getState().preferences.reducedMotion;
    content.current
      ?.querySelector(`#${sectionElementId(id)}`)
      ?.scrollIntoView({ block: "start", behavior: smooth ? "smooth" : "auto" });
  };

  return (
    <Modal title={t("settings")} onClose={onClose} xl className="settings-dialog">
      <div className="settings-layout">
        <nav className="settings-nav" aria-label={t("settingsSections")}>
          <div className="settings-brand">
            <img src="/icon.png" width={40} height={40} alt="" />
            {/* A group: WebKitGTK leaves a text-only span, a grid item, out of the accessibility tree. */}
            <div role="group">
              <strong>{t("brand")}</strong>
              <span>{t("settingsIntro")}</span>
            </div>
          </div>
          {entries.map(({ id, label, icon: Icon }) => (
            <button
              key={id}
              type="button"
              className={id === selected ? "settings-nav-item selected" : "settings-nav-item"}
              aria-current={id === selected ? "location" : undefined}
              onClick={() => select(id)}
            >
              <Icon size={17} aria-hidden="true" />
              {t(label)}
            </button>
          ))}
        </nav>
        <div className="settings-content" ref={content}>
          {desktop && (
            <div className="settings-wide">
              <UpdateSettingsCard />
            </div>
          )}
          <LanguageSection />
          <GoalSection />
          <AppearanceSection />
          <ReminderSection onTest={onTestReminder} />
          {desktop && <BackgroundSection switches={background} />}
          <QuotesSection />
          <BackupSection onBackup={onBackup} onRestore={onRestore} />
          <SettingsSection id="about" icon={Info} title={t("aboutUs")}>
            <div className="button-row start">
              <button type="button" className="secondary" onClick={onAbout}>
                {t("aboutUs")}
              </button>
            </div>
          </SettingsSection>
          <ShortcutsSection />
          <p className="settings-footnote settings-wide">{t("about")}</p>
        </div>
      </div>
    </Modal>
  );
}
