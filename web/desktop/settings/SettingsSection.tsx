// One card of the settings content: its id, a heading that names it and an icon before the heading.
import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { sectionElementId, type SectionId } from "./settingsSections";

export interface SettingsSectionProps {
  id: SectionId;
  icon: LucideIcon;
  title: string;
  /** Spans both columns of the content. */
  wide?: boolean;
  children: ReactNode;
}

export function SettingsSection({ id, icon: Icon, title, wide = false, children }: SettingsSectionProps) {
  const elementId = sectionElementId(id);
  return (
    <section id={elementId} className={wide ? "settings-card wide" : "settings-card"} aria-labelledby={`${elementId}-title`}>
      <h3 id={`${elementId}-title`}>
        <Icon size={18} aria-hidden="true" />
        {title}
      </h3>
      {children}
    </section>
  );
}
