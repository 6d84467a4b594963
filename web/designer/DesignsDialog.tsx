// The list of saved designs, most recently saved first: open one, remove one at once, or start a
// new design.
import { Palette, Plus, Trash2 } from "lucide-react";
import type { Language } from "../core/records";
import { Modal } from "../core/shell/Modal";
import { IconButton } from "../core/shell/IconButton";
import type { DesignsDialogProps } from "../core/shell/slots";
import { useT } from "../core/shell/translate";
import { useAppStore } from "../core/store";
import { dateTexts } from "../habits/dates";
import type { Design } from "./designModel";
import "./designer.css";

// The statistics' date texts: a web view without Uyghur Intl data gets our Uyghur month names.
function savedOn(design: Design, language: Language): string {
  const date = new Date(design.updatedAt);
  if (Number.isNaN(date.getTime())) return "";
  return dateTexts(language).mediumDate(date);
}

export function DesignsDialog({ onCreate, onOpen, onClose }: DesignsDialogProps) {
  const t = useT();
  const designs = useAppStore((state) => state.designs);
  const language = useAppStore((state) => state.preferences.language);
  const removeDesign = useAppStore((state) => state.removeDesign);

  return (
    <Modal title={t("designs")} wide onClose={onClose}>
      <div className="form-content">
        <div className="button-row designs-toolbar">
          <button type="button" className="primary" onClick={onCreate}>
            <Plus size={16} aria-hidden="true" />
            {t("newDesign")}
          </button>
        </div>
        {designs.length === 0 ? (
          <div className="designs-empty">
            <Palette size={34} aria-hidden="true" />
            <p>{t("designsEmpty")}</p>
          </div>
        ) : (
          <ul className="design-grid" role="list">
            {designs.map((design) => {
              const colors = design.background?.colors ?? ["#f7f0e3", "#ecdfc6"];
              const text = design.kind === "summary" ? t("yearSummary") : design.text;
              return (
                <li key={design.id} className="design-card">
                  <button type="button" className="design-open" onClick={() => onOpen(design)}>
                    <span className="design-thumb">
                      {design.thumb ? (
                        <img src={design.thumb} alt="" />
                      ) : (
                        <span
                          className="design-placeholder"
                          style={{
                            background: `linear-gradient(135deg, ${colors[0]}, ${colors[1]})`,
                            color: design.textStyle?.color,
                          }}
                        >
                          «»
                        </span>
                      )}
                    </span>
                    <span className="design-text">{text}</span>
                    <span className="design-meta">
                      {design.title}
                      {" · "}
                      {savedOn(design, language)}
                    </span>
                  </button>
                  <span className="design-remove">
                    <IconButton label={t("delete")} onClick={() => removeDesign(design.id)}>
                      <Trash2 size={15} aria-hidden="true" />
                    </IconButton>
                  </span>
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </Modal>
  );
}
