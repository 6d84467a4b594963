// The list of keyboard shortcuts: each row its label and its keys, the keys left to right.
import { Keyboard } from "lucide-react";
import { useT } from "../../core/shell/translate";
import { SettingsSection } from "./SettingsSection";
import { shortcutList } from "./shortcutList";

export function ShortcutsSection() {
  const t = useT();
  return (
    <SettingsSection id="shortcuts" icon={Keyboard} title={t("shortcuts")} wide>
      <dl className="shortcut-list">
        {shortcutList.map((row) => (
          <div key={row.keys} className="shortcut-row">
            <dt>{t(row.label)}</dt>
            <dd>
              <kbd dir="ltr">{row.keys}</kbd>
            </dd>
          </div>
        ))}
      </dl>
    </SettingsSection>
  );
}
