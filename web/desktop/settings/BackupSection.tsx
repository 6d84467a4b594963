// Backup and restore buttons; the shell runs both (the restore through its file chooser).
import { Download, Upload } from "lucide-react";
import { useT } from "../../core/shell/translate";
import { SettingsSection } from "./SettingsSection";

export interface BackupSectionProps {
  onBackup?: () => void;
  onRestore(): void;
}

export function BackupSection({ onBackup, onRestore }: BackupSectionProps) {
  const t = useT();
  return (
    <SettingsSection id="backup" icon={Download} title={t("backup")}>
      <p className="muted">{t("backupHint")}</p>
      <div className="button-row start">
        <button type="button" className="primary" onClick={onBackup} disabled={!onBackup}>
          <Download size={16} aria-hidden="true" />
          {t("backup")}
        </button>
        <button type="button" className="secondary" onClick={onRestore}>
          <Upload size={16} aria-hidden="true" />
          {t("restore")}
        </button>
      </div>
    </SettingsSection>
  );
}
