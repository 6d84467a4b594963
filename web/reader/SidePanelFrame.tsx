// The side panel beside the reader's viewport: a heading with the panel's title and a close
// button; the body is the panel's own (contents, bookmarks, notes or snapshots).
import { useTranslation } from "react-i18next";
import { X } from "lucide-react";
import type { ReactNode } from "react";

export type SidePanel = "contents" | "bookmarks" | "notes" | "snapshots";

export interface SidePanelFrameProps {
  panel: SidePanel;
  onClose(): void;
  children?: ReactNode;
}

export function SidePanelFrame({ panel, onClose, children }: SidePanelFrameProps) {
  const { t } = useTranslation();
  return (
    <aside className="reader-notes" data-panel={panel} aria-label={t(panel)}>
      <div className="side-panel-heading">
        <h2>{t(panel)}</h2>
        <button type="button" className="icon-button" title={t("close")} aria-label={t("close")} onClick={onClose}>
          <X size={16} />
        </button>
      </div>
      <div className="side-panel-body">{children}</div>
    </aside>
  );
}

// Pressing the open panel's button closes it; pressing another switches to it.
export function togglePanel(open: SidePanel | null, pressed: SidePanel): SidePanel | null {
  return open === pressed ? null : pressed;
}
