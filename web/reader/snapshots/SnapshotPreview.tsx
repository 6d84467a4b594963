// The snapshot preview "Your snapshot": the picture with its pixel size and the resolution, and the
// actions that save it as PNG or JPEG, copy it, or keep it with the book. Saving and copying leave
// the preview open, so one capture can be kept in several forms.
import { useEffect, useRef, useState } from "react";
import { makeSnapshot } from "../../core/records";
import { Modal } from "../../core/shell/Modal";
import type { SnapshotDpi, SnapshotDraft, SnapshotPreviewProps } from "../../core/shell/slots";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { canvasToBlob, type SnapshotMime } from "./snapshotEncoding";
import { copySnapshot, previewFileName, saveSnapshotFile } from "./snapshotFiles";
import { snapshotDpis } from "./snapshotGeometry";
import "./snapshots.css";

const dpiKeys = { 150: "dpi150", 300: "dpi300" } as const;

export function SnapshotPreview({ draft, rendering = false, dpi, onDpi, notify, onClose }: SnapshotPreviewProps) {
  const t = useT();
  // While the record is written nothing else may start: a second press would keep it twice.
  const [keeping, setKeeping] = useState(false);
  // A keep pressed while the picture is drawn again keeps the new one, once it is shown.
  const [keepWhenDrawn, setKeepWhenDrawn] = useState(false);
  // The picture shown now; a keep closes the preview only while it still shows the picture kept.
  const shown = useRef<SnapshotDraft | null>(draft);
  shown.current = draft;
  useEffect(() => () => void (shown.current = null), []);

  const save = (mime: SnapshotMime) =>
    saveSnapshotFile(() => (mime === "image/png" ? Promise.resolve(draft.png) : canvasToBlob(draft.canvas, mime)), previewFileName(draft.page, mime), notify);

  const keep = async (kept: SnapshotDraft) => {
    setKeeping(true);
    try {
      await useAppStore.getState().addSnapshot(makeSnapshot({ bookId: kept.bookId, page: kept.page, image: kept.image }));
    } catch {
      if (shown.current) setKeeping(false);
      notify("storageError", true);
      return;
    }
    notify("saved");
    // Closed meanwhile (perhaps with a new capture open), or showing another picture: not ours to close.
    if (shown.current === kept) onClose();
    else if (shown.current) setKeeping(false);
  };

  useEffect(() => {
    if (!keepWhenDrawn || rendering) return;
    setKeepWhenDrawn(false);
    void keep(draft);
  });

  return (
    <Modal title={t("snapshotPreview")} onClose={onClose} wide className="snapshot-preview">
      <div className="form-content">
        <img className="snapshot-image" src={draft.image} alt={t("snapshotPreview")} />
        <div className="snapshot-info">
          <span className="snapshot-size numeric" dir="ltr">
            {draft.canvas.width} × {draft.canvas.height}
          </span>
          <label className="snapshot-dpi">
            <span>{t("snapshotDpi")}</span>
            <select value={dpi} disabled={keeping} onChange={(event) => onDpi(Number(event.target.value) as SnapshotDpi)}>
              {snapshotDpis.map((value) => (
                <option key={value} value={value}>
                  {t(dpiKeys[value])}
                </option>
              ))}
            </select>
          </label>
        </div>
        <div className="button-row">
          <button type="button" className="secondary" disabled={keeping} onClick={() => void save("image/png")}>
            {t("savePng")}
          </button>
          <button type="button" className="secondary" disabled={keeping} onClick={() => void save("image/jpeg")}>
            {t("saveJpg")}
          </button>
          <button type="button" className="secondary" disabled={keeping} onClick={() => void copySnapshot(draft.png, notify)}>
            {t("copyImage")}
          </button>
          <button
            type="button"
            className="primary"
            disabled={keeping || keepWhenDrawn}
            onClick={() => (rendering ? setKeepWhenDrawn(true) : void keep(draft))}
          >
            {t("saveToBook")}
          </button>
        </div>
      </div>
    </Modal>
  );
}
