// The reader's heading: the eyebrow and the book title, then the buttons of the side panels, the
// focus timer and focus mode. A panel button shows as pressed while its panel is open.
import { useTranslation } from "react-i18next";
import { Bookmark, Camera, Focus, ListTree, NotebookPen, Timer } from "lucide-react";
import { memo, type ReactNode } from "react";
import type { TextDirection } from "../core/records";
import type { SidePanel } from "./SidePanelFrame";

export interface ReaderHeadingProps {
  title: string;
  /** The direction the book declares for its title; absent, the title reads by its letters. */
  titleDirection?: TextDirection;
  isPdf: boolean;
  panel: SidePanel | null;
  onPanel(panel: SidePanel): void;
  onTimer(): void;
  onFocus(): void;
}

const panelIcons: Record<SidePanel, ReactNode> = {
  contents: <ListTree size={18} />,
  bookmarks: <Bookmark size={18} />,
  notes: <NotebookPen size={18} />,
  snapshots: <Camera size={18} />,
};

// Drawn again only when its own inputs change, not on every page the reader turns.
export const ReaderHeading = memo(function ReaderHeading({ title, titleDirection, isPdf, panel, onPanel, onTimer, onFocus }: ReaderHeadingProps) {
  const { t } = useTranslation();
  const panels: SidePanel[] = isPdf ? ["contents", "bookmarks", "notes", "snapshots"] : ["contents", "bookmarks", "notes"];
  return (
    <header className="reader-heading">
      <div className="reader-title">
        <span className="eyebrow">{t("reading")}</span>
        <h1 title={title} dir={titleDirection ?? "auto"}>{title}</h1>
      </div>
      <div className="reader-actions">
        {panels.map((name) => (
          <button
            key={name}
            type="button"
            className={panel === name ? "icon-button active" : "icon-button"}
            title={t(name)}
            aria-label={t(name)}
            aria-pressed={panel === name}
            onClick={() => onPanel(name)}
          >
            {panelIcons[name]}
          </button>
        ))}
        <button type="button" className="icon-button" title={t("focusTimer")} aria-label={t("focusTimer")} onClick={onTimer}>
          <Timer size={18} />
        </button>
        <button type="button" className="icon-button" title={t("focus")} aria-label={t("focus")} onClick={onFocus}>
          <Focus size={18} />
        </button>
      </div>
    </header>
  );
});
