// The shell's part of page snapshots: the capture function, the pending capture shown in the
// preview and the resolution, which the last choice in the preview sets for every later capture.
import { useCallback, useEffect, useRef, useState } from "react";
import type { PageRect } from "../records";
import { showToast } from "./shellState";
import type { SnapshotDpi, SnapshotDraft, SnapshotsSlot } from "./slots";

export const defaultSnapshotDpi: SnapshotDpi = 150;

export interface SnapshotFlowInput {
  slot: SnapshotsSlot | undefined;
  /** The open PDF of the active book, or nothing (no book, a converted book, still loading). */
  pdf: unknown;
  bookId: string | null;
  /** A capture succeeded: area mode goes off. */
  onCaptured(): void;
}

export interface SnapshotFlow {
  /** Captures the page, or the area of it, at the dpi (the current resolution by default). */
  captureSnapshot(page: number, rect?: PageRect, dpi?: SnapshotDpi): void;
  preview: SnapshotDraft | null;
  /** A capture is being drawn that will replace the preview (a change of resolution). */
  rendering: boolean;
  dpi: SnapshotDpi;
  /** Stores the resolution and captures the preview's page and area again with it. */
  chooseDpi(dpi: SnapshotDpi): void;
  closePreview(): void;
}

// The pixels of a picture no longer shown are given back at once.
function release(draft: SnapshotDraft | null) {
  if (!draft) return;
  draft.canvas.width = 0;
  draft.canvas.height = 0;
}

export function useSnapshotFlow({ slot, pdf, bookId, onCaptured }: SnapshotFlowInput): SnapshotFlow {
  const [preview, setPreviewState] = useState<SnapshotDraft | null>(null);
  const [dpi, setDpi] = useState<SnapshotDpi>(defaultSnapshotDpi);
  const [rendering, setRendering] = useState(false);
  const latest = useRef({ slot, pdf, bookId, onCaptured, dpi, preview });
  latest.current = { slot, pdf, bookId, onCaptured, dpi, preview };
  // Only the latest capture may open the preview; an earlier one still drawing is dropped.
  const captures = useRef(0);

  const showPreview = useCallback((draft: SnapshotDraft | null) => {
    const shown = latest.current.preview;
    if (shown !== draft) release(shown);
    latest.current.preview = draft;
    setPreviewState(draft);
  }, []);

  const captureSnapshot = useCallback(
    (page: number, rect?: PageRect, at?: SnapshotDpi) => {
      const { slot: snapshots, pdf: document, bookId: id } = latest.current;
      if (!snapshots || !document || !id) return;
      const serial = ++captures.current;
      const current = () => serial === captures.current && latest.current.pdf === document;
      setRendering(true);
      snapshots.render(document, page, rect, at ?? latest.current.dpi).then(
        (picture) => {
          if (!current()) {
            release({ ...picture, page, bookId: id });
            return;
          }
          setRendering(false);
          showPreview({ ...picture, page, bookId: id, rect });
          latest.current.onCaptured();
        },
        () => {
          if (!current()) return;
          setRendering(false);
          showToast("renderError", true);
        },
      );
    },
    [showPreview],
  );

  const chooseDpi = useCallback(
    (next: SnapshotDpi) => {
      setDpi(next);
      latest.current.dpi = next;
      const shown = latest.current.preview;
      // The preview of a book that is no longer open cannot be drawn again.
      if (shown && shown.bookId === latest.current.bookId) captureSnapshot(shown.page, shown.rect, next);
    },
    [captureSnapshot],
  );

  const closePreview = useCallback(() => {
    captures.current += 1;
    setRendering(false);
    showPreview(null);
  }, [showPreview]);

  useEffect(() => () => release(latest.current.preview), []);

  return { captureSnapshot, preview, rendering, dpi, chooseDpi, closePreview };
}
