// Page snapshots as the shell receives them: the drawing of a capture and the preview dialog.
import type { SnapshotsSlot } from "../../core/shell/slots";
import type { PdfDocument } from "../../library/pdf/engine";
import { renderSnapshot } from "./renderSnapshot";

export { SnapshotPreview } from "./SnapshotPreview";

export const snapshotsSlot: SnapshotsSlot = {
  render: (pdf, page, rect, dpi) => renderSnapshot(pdf as PdfDocument, page, rect, dpi),
};
