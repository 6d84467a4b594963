// The rows of the settings' shortcut list, as shown (the reader's key handling is elsewhere).
import type { TextKey } from "../../core/i18n/i18n";

export interface ShortcutRow {
  keys: string;
  label: TextKey;
}

export const shortcutList: readonly ShortcutRow[] = [
  { keys: "Ctrl+O", label: "openBook" },
  { keys: "Ctrl+F", label: "searchDocument" },
  { keys: "Ctrl+B", label: "toggleLibrary" },
  { keys: "Ctrl+Shift+S", label: "areaSnapshot" },
  { keys: "Ctrl+Shift+C", label: "fullSnapshot" },
  { keys: "B", label: "toggleBookmark" },
  { keys: "Ctrl+\u2190 / \u2192", label: "page" },
  { keys: "Space", label: "next" },
  { keys: "Ctrl+ + / \u2212", label: "zoom" },
  { keys: "Ctrl+D", label: "toggleFavorite" },
  { keys: "Ctrl+,", label: "settings" },
  { keys: "Esc", label: "cancel" },
];
