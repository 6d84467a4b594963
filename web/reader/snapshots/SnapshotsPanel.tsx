// The side panel "snapshots": the open book's kept snapshots in store order, each a card that goes
// to its page, saves its PNG or removes it.
import { useTranslation } from "react-i18next";
import { Download, Trash2 } from "lucide-react";
import { useShallow } from "zustand/react/shallow";
import { showToast } from "../../core/shell/shellState";
import { useAppStore } from "../../core/store";
import { savePanelSnapshot } from "./snapshotFiles";
import "./snapshots.css";

export interface SnapshotsPanelProps {
  bookId: string;
  pageCount: number;
  onGoTo(page: number): void;
}

export function SnapshotsPanel({ bookId, pageCount, onGoTo }: SnapshotsPanelProps) {
  const { t } = useTranslation();
  const snapshots = useAppStore(useShallow((state) => state.snapshots.filter((snapshot) => snapshot.bookId === bookId)));

  if (snapshots.length === 0) return <p className="snapshot-empty">{t("emptySnapshots")}</p>;
  return (
    <ul className="snapshot-list" role="list">
      {snapshots.map((snapshot) => (
        <li key={snapshot.id} className="snapshot-card">
          <button type="button" className="snapshot-thumb" onClick={() => onGoTo(snapshot.page)}>
            <img src={snapshot.image} alt={t("pageOf", { page: snapshot.page, total: pageCount })} />
          </button>
          <span className="snapshot-caption">
            {t("page")} <span className="numeric">{snapshot.page}</span>
          </span>
          <div className="snapshot-actions">
            <button type="button" className="secondary" onClick={() => void savePanelSnapshot(snapshot.image, snapshot.page, showToast)}>
              <Download size={15} aria-hidden="true" />
              {t("savePng")}
            </button>
            {/* A refused delete leaves the card in place and says nothing. */}
            <button
              type="button"
              className="icon-button"
              title={t("removeSnapshot")}
              aria-label={t("removeSnapshot")}
              onClick={() => void useAppStore.getState().removeSnapshot(snapshot.id).catch(() => {})}
            >
              <Trash2 size={15} aria-hidden="true" />
            </button>
          </div>
        </li>
      ))}
    </ul>
  );
}
