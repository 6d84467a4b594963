// The navigation entries of the settings dialog, in their order, and which are shown where.
import { BellRing, Download, Info, Keyboard, Languages, Monitor, Palette, Quote, RefreshCw, Target, type LucideIcon } from "lucide-react";
import type { TextKey } from "../../core/i18n/i18n";

export type SectionId = "updates" | "language" | "appearance" | "goal" | "reminder" | "background" | "quotes" | "backup" | "shortcuts" | "about";

export interface SectionEntry {
  id: SectionId;
  label: TextKey;
  icon: LucideIcon;
  /** Shown only inside the desktop host. */
  desktopOnly?: boolean;
}

export const sectionEntries: readonly SectionEntry[] = [
  { id: "updates", label: "appUpdates", icon: RefreshCw, desktopOnly: true },
  { id: "language", label: "language", icon: Languages },
  { id: "appearance", label: "appearance", icon: Palette },
  { id: "goal", label: "dailyGoal", icon: Target },
  { id: "reminder", label: "reminder", icon: BellRing },
  { id: "background", label: "background", icon: Monitor, desktopOnly: true },
  { id: "quotes", label: "myQuotes", icon: Quote },
  { id: "backup", label: "backup", icon: Download },
  { id: "shortcuts", label: "shortcuts", icon: Keyboard },
  { id: "about", label: "aboutUs", icon: Info },
];

/** The entries to show: `available` says whether a section can be drawn here at all. */
export function shownSections(desktop: boolean, available: (id: SectionId) => boolean = () => true): SectionEntry[] {
  return sectionEntries.filter((entry) => (desktop || !entry.desktopOnly) && available(entry.id));
}

export function sectionElementId(id: SectionId): string {
  return `settings-${id}`;
}
