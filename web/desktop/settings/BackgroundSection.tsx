// Running in the background (desktop host only): the tray switch, bound to `tray`, and start at
// login, whose state is the system's and is read again each time the dialog opens. The two are
// coupled by the tray's own switches: start at login on keeps the tray on, tray off ends it.
import { Monitor } from "lucide-react";
import { useEffect, useState } from "react";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { SettingsSection } from "./SettingsSection";

/** What the tray's folder gives the section; each switch resolves with the start-at-login state to show. */
export interface BackgroundSwitches {
  isAutostartEnabled(): Promise<boolean>;
  switchAutostart(on: boolean): Promise<boolean>;
  switchTray(on: boolean, autostartOn: boolean): Promise<boolean>;
}

export function BackgroundSection({ switches }: { switches: BackgroundSwitches }) {
  const t = useT();
  const tray = useAppStore((state) => state.preferences.tray === true);
  // Unknown until read: both switches wait for it, since switching the tray off also ends start
  // at login and must know whether it is on.
  const [autostart, setAutostart] = useState<boolean | null>(null);
  const [switching, setSwitching] = useState(false);

  useEffect(() => {
    let current = true;
    void switches.isAutostartEnabled().then(
      (on) => {
        if (current) setAutostart(on);
      },
      () => {
        if (current) setAutostart(false);
      },
    );
    return () => {
      current = false;
    };
  }, [switches]);

  const settle = (work: Promise<boolean>) => {
    setSwitching(true);
    void work
      .then(setAutostart, () => switches.isAutostartEnabled().then(setAutostart, () => setAutostart(false)))
      .finally(() => setSwitching(false));
  };

  return (
    <SettingsSection id="background" icon={Monitor} title={t("background")}>
      <label className="check-row">
        <input
          type="checkbox"
          checked={tray}
          disabled={switching || autostart === null}
          onChange={(event) => settle(switches.switchTray(event.currentTarget.checked, autostart === true))}
        />
        {t("trayEnable")}
      </label>
      <label className="check-row">
        <input
          type="checkbox"
          checked={autostart === true}
          disabled={switching || autostart === null}
          onChange={(event) => settle(switches.switchAutostart(event.currentTarget.checked))}
        />
        {t("autostartEnable")}
      </label>
      <p className="muted">{t("backgroundHint")}</p>
    </SettingsSection>
  );
}
