// The card designer: a working copy of the design, its live preview (drawn after a pause in the
// edits, stale draws dropped), every control, and the four actions on the last drawn card.
import { Copy, Download, Save, Share2 } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { timestamp } from "../core/ids";
import { Modal } from "../core/shell/Modal";
import type { DesignerDialogProps } from "../core/shell/slots";
import { useT } from "../core/shell/translate";
import { useAppStore } from "../core/store";
import { backgroundAccept, scaleBackgroundImage } from "./backgroundImage";
import { copyCard, savePng, shareCard } from "./cardActions";
import {
  addUserFont,
  builtInCardFonts,
  defaultCardFont,
  listUserFonts,
  loadCardFont,
  removeUserFont,
  userFontAccept,
  type CardFont,
} from "./cardFonts";
import { designThumbnail, renderCard } from "./cardRenderer";
import { summaryLabels } from "./designLabels";
import { DesignerControls } from "./DesignerControls";
import { presetBackground, type CardBackground, type CardPreset, type CardTextStyle, type Design } from "./designModel";
import { createPreviewScheduler } from "./previewScheduler";
import "./designer.css";

function errorCode(error: unknown): string {
  return error instanceof Error ? error.message : "";
}

/** The font a design is drawn with: its own when listed and present, else the default card font. */
export function drawnFont(fonts: readonly CardFont[], missing: ReadonlySet<string>, id: string): CardFont {
  const font = fonts.find((candidate) => candidate.id === id);
  return font && !missing.has(font.id) ? font : defaultCardFont;
}

export function DesignerDialog({ initial, notify, onClose }: DesignerDialogProps) {
  const t = useT();
  const saveDesign = useAppStore((state) => state.saveDesign);
  const [design, setDesign] = useState<Design>(initial);
  const [fonts, setFonts] = useState<CardFont[]>(() => [...builtInCardFonts]);
  const [missing, setMissing] = useState<ReadonlySet<string>>(() => new Set());
  const [canvas, setCanvas] = useState<HTMLCanvasElement | null>(null);
  const textField = useRef<HTMLTextAreaElement>(null);
  const stage = useRef<HTMLDivElement>(null);
  const imageInput = useRef<HTMLInputElement>(null);
  const fontInput = useRef<HTMLInputElement>(null);
  // Canvases no longer shown are drawn on again: each draw takes one for itself, and the one a new
  // card replaces comes back (actions copy the pixels when pressed, so they never see a redraw).
  const spare = useRef<HTMLCanvasElement[]>([]);
  const scheduler = useMemo(
    () =>
      createPreviewScheduler<HTMLCanvasElement>((next) =>
        setCanvas((shown) => {
          if (shown && shown !== next && spare.current.length < 2 && !spare.current.includes(shown)) spare.current.push(shown);
          return next;
        }),
      ),
    [],
  );

  // Fonts added or removed here before the stored list arrived stay added or removed in it.
  const fontChanges = useRef({ added: [] as CardFont[], removed: new Set<string>() });

  const markMissing = useCallback((id: string) => {
    setMissing((current) => (current.has(id) ? current : new Set([...current, id])));
  }, []);

  // Opening (the quote field is focused by the dialog): list the user fonts, start every font loading.
  useEffect(() => {
    let open = true;
    for (const font of builtInCardFonts) void loadCardFont(font).catch(() => {});
    void listUserFonts()
      .then((userFonts) => {
        if (!open) return;
        const { added, removed } = fontChanges.current;
        const listed = userFonts.filter((font) => !removed.has(font.id));
        setFonts([...builtInCardFonts, ...listed, ...added.filter((font) => !listed.some((l) => l.id === font.id))]);
        for (const font of userFonts) {
          loadCardFont(font).catch((error) => {
            if (open && errorCode(error) === "FONT_MISSING") markMissing(font.id);
          });
        }
      })
      .catch(() => {});
    return () => {
      open = false;
      scheduler.cancel();
    };
  }, [markMissing, scheduler]);

  // Preview: after every change of the design, the fonts or the language.
  useEffect(() => {
    scheduler.schedule(async () => {
      let font = drawnFont(fonts, missing, design.textStyle.font);
      try {
        await loadCardFont(font);
      } catch (error) {
        if (errorCode(error) === "FONT_MISSING") {
          markMissing(font.id);
          font = defaultCardFont;
          await loadCardFont(font).catch(() => {});
        }
      }
      return renderCard(design, font.family, t("brand"), summaryLabels(t), spare.current.pop());
    });
  }, [design, fonts, missing, t, scheduler, markMissing]);

  useEffect(() => {
    if (!canvas || !stage.current) return;
    canvas.className = "post-canvas";
    stage.current.replaceChildren(canvas);
  }, [canvas]);

  const change = (patch: Partial<Design>) => setDesign((current) => ({ ...current, ...patch }));
  const changeStyle = (patch: Partial<CardTextStyle>) =>
    setDesign((current) => ({ ...current, textStyle: { ...current.textStyle, ...patch } }));
  const changeBackground = (patch: Partial<CardBackground>) =>
    setDesign((current) => ({ ...current, background: { ...current.background, ...patch } }));
  const choosePreset = (preset: CardPreset) =>
    setDesign((current) => ({
      ...current,
      background: presetBackground(preset),
      accent: preset.accent,
      textStyle: { ...current.textStyle, color: preset.text },
    }));

  const pictureChosen = async (file: File | undefined) => {
    if (!file) return;
    try {
      const image = await scaleBackgroundImage(file);
      changeBackground({ type: "image", image });
    } catch {
      notify("imageInvalid", true);
    }
  };

  const fontChosen = async (file: File | undefined) => {
    if (!file) return;
    try {
      const font = await addUserFont(file);
      fontChanges.current.added.push(font);
      setFonts((current) => [...current, font]);
      changeStyle({ font: font.id });
      notify("fontAdded");
    } catch (error) {
      notify(errorCode(error) === "FONT_TOO_LARGE" ? "fontTooLarge" : "fontInvalid", true);
    }
  };

  const removeFont = (id: string) => {
    void removeUserFont(id).catch(() => {});
    fontChanges.current.removed.add(id);
    setFonts((current) => current.filter((font) => font.id !== id));
    setDesign((current) =>
      current.textStyle.font === id ? { ...current, textStyle: { ...current.textStyle, font: defaultCardFont.id } } : current,
    );
  };

  const storeDesign = (drawn: HTMLCanvasElement) => {
    void saveDesign({ ...design, updatedAt: timestamp(), thumb: designThumbnail(drawn) }).then((saved) =>
      saved ? notify("designSaved") : notify("storageError", true),
    );
  };

  const summary = design.kind === "summary";
  return (
    <Modal title={t(summary ? "yearSummary" : "postDesigner")} xl className="designer-dialog" onClose={onClose}>
      <div className="designer">
        <div className="designer-preview">
          <div className="designer-canvas">
            {!canvas && <span className="spinner" aria-hidden="true" />}
            <div ref={stage} className="designer-stage" />
          </div>
          <div className="designer-actions">
            <button type="button" className="primary" disabled={!canvas} onClick={() => canvas && void savePng(canvas, notify)}>
              <Download size={16} aria-hidden="true" />
              {t("savePng")}
            </button>
            <button type="button" className="secondary" disabled={!canvas} onClick={() => canvas && void shareCard(canvas, notify)}>
              <Share2 size={16} aria-hidden="true" />
              {t("share")}
            </button>
            <button type="button" className="secondary" disabled={!canvas} onClick={() => canvas && void copyCard(canvas, notify)}>
              <Copy size={16} aria-hidden="true" />
              {t("copyImage")}
            </button>
            <button type="button" className="secondary" disabled={!canvas} onClick={() => canvas && storeDesign(canvas)}>
              <Save size={16} aria-hidden="true" />
              {t("saveDesign")}
            </button>
          </div>
        </div>
        <DesignerControls
          t={t}
          design={design}
          fonts={fonts}
          missingFonts={missing}
          fallbackFamily={defaultCardFont.family}
          textField={textField}
          onChange={change}
          onStyle={changeStyle}
          onBackground={changeBackground}
          onPreset={choosePreset}
          onChooseImage={() => imageInput.current?.click()}
          onAddFont={() => fontInput.current?.click()}
          onRemoveFont={removeFont}
        />
      </div>
      <input
        ref={imageInput}
        type="file"
        hidden
        accept={backgroundAccept}
        aria-label={t("chooseImage")}
        onChange={(event) => {
          const file = event.currentTarget.files?.[0];
          event.currentTarget.value = "";
          void pictureChosen(file);
        }}
      />
      <input
        ref={fontInput}
        type="file"
        hidden
        accept={userFontAccept}
        aria-label={t("addFont")}
        onChange={(event) => {
          const file = event.currentTarget.files?.[0];
          event.currentTarget.value = "";
          void fontChosen(file);
        }}
      />
    </Modal>
  );
}
