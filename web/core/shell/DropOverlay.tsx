// The frame shown while files are dragged over the window.
import { Upload } from "lucide-react";
import { useT } from "./translate";

export function DropOverlay() {
  const t = useT();
  return (
    <div className="drop-overlay">
      <Upload size={44} aria-hidden="true" />
      <h2>{t("dropHint")}</h2>
    </div>
  );
}
