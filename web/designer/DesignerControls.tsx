// The designer's controls, section by section; each change hands a patch to the dialog, which
// merges it over its working copy of the design.
import { focusFirst } from "../core/shell/Modal";
import { fieldDirection } from "../core/rtlText";
import { Trash2, Upload, ImagePlus } from "lucide-react";
import { useState, type ReactNode } from "react";
import { IconButton } from "../core/shell/IconButton";
import type { Translate } from "../core/shell/translate";
import type { CardFont } from "./cardFonts";
import { backgroundKeys, fontSample, presetKeys, ratioKeys } from "./designLabels";
import {
  cardPresets,
  cardRatios,
  customSide,
  customSizeMax,
  customSizeMin,
  type BackgroundType,
  type CardBackground,
  type CardPreset,
  type CardTextStyle,
  type Design,
} from "./designModel";

export interface DesignerControlsProps {
  t: Translate;
  design: Design;
  fonts: readonly CardFont[];
  missingFonts: ReadonlySet<string>;
  /** The family drawn for a font whose bytes are missing. */
  fallbackFamily: string;
  textField: React.Ref<HTMLTextAreaElement>;
  onChange(patch: Partial<Design>): void;
  onStyle(patch: Partial<CardTextStyle>): void;
  onBackground(patch: Partial<CardBackground>): void;
  onPreset(preset: CardPreset): void;
  onChooseImage(): void;
  onAddFont(): void;
  onRemoveFont(id: string): void;
}

const backgroundTypes: readonly BackgroundType[] = ["solid", "gradient", "image"];

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="designer-section">
      <h3>{title}</h3>
      {children}
    </section>
  );
}

interface RangeProps {
  label: string;
  min: number;
  max: number;
  step?: number;
  value: number;
  /** The value as written beside the slider; none for a slider that shows no number. */
  shown?: string | number;
  onChange(value: number): void;
}

function Range({ label, min, max, step, value, shown, onChange }: RangeProps) {
  return (
    <label className="designer-range">
      <span>{label}</span>
      <input type="range" min={min} max={max} step={step} value={value} onChange={(event) => onChange(event.currentTarget.valueAsNumber)} />
      {shown !== undefined && <output className="numeric">{shown}</output>}
    </label>
  );
}

function Check({ label, checked, onChange }: { label: string; checked: boolean; onChange(on: boolean): void }) {
  return (
    <label className="designer-check">
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.currentTarget.checked)} />
      {label}
    </label>
  );
}

function ColorField({ label, value, onChange }: { label: string; value: string; onChange(color: string): void }) {
  return (
    <label className="designer-color">
      <input type="color" value={value} onChange={(event) => onChange(event.currentTarget.value)} />
      {label}
    </label>
  );
}

function Toggle({ label, pressed, onClick }: { label: string; pressed: boolean; onClick(): void }) {
  return (
    <button type="button" className={pressed ? "secondary selected" : "secondary"} aria-pressed={pressed} onClick={onClick}>
      {label}
    </button>
  );
}

// A custom side keeps what is typed on screen while the design holds the number the card is drawn
// with, so an emptied field never stores nothing.
function SideField({ label, value, onChange }: { label: string; value: number; onChange(side: number): void }) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <label className="designer-side">
      <span>{label}</span>
      <input
        type="number"
        min={customSizeMin}
        max={customSizeMax}
        value={typed ?? String(customSide(value))}
        onChange={(event) => {
          setTyped(event.currentTarget.value);
          onChange(customSide(event.currentTarget.valueAsNumber));
        }}
        onBlur={() => setTyped(null)}
      />
    </label>
  );
}

export function DesignerControls(props: DesignerControlsProps) {
  const { t, design, onChange, onStyle, onBackground } = props;
  const style = design.textStyle;
  const background = design.background;
  const quote = design.kind !== "summary";

  const chooseType = (type: BackgroundType) => {
    if (type === "image" && !background.image) props.onChooseImage();
    else onBackground({ type });
  };

  return (
    <div className="designer-controls">
      {quote && (
        <Section title={t("postContent")}>
          <textarea
            ref={props.textField}
            {...focusFirst}
            rows={4}
            dir={fieldDirection(design.text)}
            value={design.text}
            placeholder={t("pastePostHint")}
            aria-label={t("postContent")}
            onChange={(event) => onChange({ text: event.currentTarget.value })}
          />
          <label className="designer-field">
            <span>{t("designTitle")}</span>
            <input dir={fieldDirection(design.title)} value={design.title} onChange={(event) => onChange({ title: event.currentTarget.value })} />
          </label>
          <label className="designer-field">
            <span>{t("author")}</span>
            <input dir={fieldDirection(design.author)} value={design.author} onChange={(event) => onChange({ author: event.currentTarget.value })} />
          </label>
          <Check label={t("showSource")} checked={design.showSource} onChange={(showSource) => onChange({ showSource })} />
        </Section>
      )}

      <Section title={t("cardSize")}>
        <div className="designer-sizes">
          {cardRatios.map((ratio) => (
            <Toggle key={ratio} label={t(ratioKeys[ratio])} pressed={design.ratio === ratio} onClick={() => onChange({ ratio })} />
          ))}
        </div>
        {design.ratio === "custom" && (
          <div className="designer-custom-size" dir="ltr">
            <SideField label={t("postWidth")} value={design.width} onChange={(width) => onChange({ width })} />
            <span aria-hidden="true">×</span>
            <SideField label={t("postHeight")} value={design.height} onChange={(height) => onChange({ height })} />
          </div>
        )}
      </Section>

      <Section title={t("postBackground")}>
        <div className="designer-presets">
          {cardPresets.map((preset) => (
            <button
              key={preset.id}
              type="button"
              className="designer-preset"
              title={t(presetKeys[preset.id])}
              aria-label={t(presetKeys[preset.id])}
              style={{
                background: `linear-gradient(135deg, ${preset.background.colors[0]}, ${preset.background.colors[1]})`,
                color: preset.text,
                borderColor: preset.accent,
              }}
              onClick={() => props.onPreset(preset)}
            >
              «»
            </button>
          ))}
        </div>
        <div className="designer-switch" role="group" aria-label={t("postBackground")}>
          {backgroundTypes.map((type) => (
            <Toggle key={type} label={t(backgroundKeys[type])} pressed={background.type === type} onClick={() => chooseType(type)} />
          ))}
        </div>
        {background.type === "image" ? (
          <>
            <button type="button" className="secondary" onClick={props.onChooseImage}>
              <ImagePlus size={16} aria-hidden="true" />
              {t("chooseImage")}
            </button>
            <Range label={t("dimImage")} min={0} max={0.8} step={0.05} value={background.dim} onChange={(dim) => onBackground({ dim })} />
          </>
        ) : (
          <>
            <ColorField
              label={t(background.type === "solid" ? "bgColor" : "color1")}
              value={background.colors[0]}
              onChange={(color) => onBackground({ colors: [color, background.colors[1]] })}
            />
            {background.type === "gradient" && (
              <>
                <ColorField
                  label={t("color2")}
                  value={background.colors[1]}
                  onChange={(color) => onBackground({ colors: [background.colors[0], color] })}
                />
                <Range label={t("angle")} min={0} max={360} value={background.angle} onChange={(angle) => onBackground({ angle })} />
              </>
            )}
          </>
        )}
        <ColorField label={t("accentColor")} value={design.accent} onChange={(accent) => onChange({ accent })} />
        <Check label={t("frame")} checked={design.frame} onChange={(frame) => onChange({ frame })} />
        <Check label={t("showBrand")} checked={design.showBrand} onChange={(showBrand) => onChange({ showBrand })} />
      </Section>

      <Section title={t("font")}>
        <div className="designer-fonts" role="listbox" aria-label={t("font")}>
          {props.fonts.map((font) => {
            const missing = props.missingFonts.has(font.id);
            const family = missing ? props.fallbackFamily : font.family;
            const selected = style.font === font.id;
            return (
              <div key={font.id} className="designer-font-row" role="presentation">
                <div
                  role="option"
                  tabIndex={0}
                  aria-selected={selected}
                  className={selected ? "designer-font selected" : "designer-font"}
                  onClick={() => onStyle({ font: font.id })}
                  onKeyDown={(event) => {
                    if (event.key !== "Enter" && event.key !== " ") return;
                    event.preventDefault();
                    onStyle({ font: font.id });
                  }}
                >
                  <span className="designer-font-sample" style={{ fontFamily: `"${family}", "UKIJ Ekran"` }}>
                    {fontSample}
                  </span>
                  <span className="designer-font-name" dir="ltr">
                    {font.name}
                  </span>
                  {missing && <span className="designer-font-missing">{t("fontMissing")}</span>}
                </div>
                {font.custom && (
                  <IconButton label={t("delete")} onClick={() => props.onRemoveFont(font.id)}>
                    <Trash2 size={15} aria-hidden="true" />
                  </IconButton>
                )}
              </div>
            );
          })}
        </div>
        <button type="button" className="secondary" onClick={props.onAddFont}>
          <Upload size={16} aria-hidden="true" />
          {t("addFont")}
        </button>
        <ColorField label={t("textColor")} value={style.color} onChange={(color) => onStyle({ color })} />
        <div className="designer-switch">
          <Toggle label={t("bold")} pressed={style.bold} onClick={() => onStyle({ bold: !style.bold })} />
          <Toggle label={t("italic")} pressed={style.italic} onClick={() => onStyle({ italic: !style.italic })} />
          <Toggle label={t("alignCenter")} pressed={style.align === "center"} onClick={() => onStyle({ align: "center" })} />
          <Toggle label={t("alignStart")} pressed={style.align === "start"} onClick={() => onStyle({ align: "start" })} />
        </div>
      </Section>

      {quote && (
        <div className="designer-section">
          <Check label={t("autoSize")} checked={style.size === 0} onChange={(on) => onStyle({ size: on ? 0 : 64 })} />
          {style.size > 0 && (
            <Range
              label={t("fontSize")}
              min={24}
              max={160}
              value={style.size}
              shown={style.size}
              onChange={(size) => onStyle({ size })}
            />
          )}
          <Range
            label={t("lineHeight")}
            min={1.2}
            max={2.6}
            step={0.05}
            value={style.lineHeight}
            shown={style.lineHeight.toFixed(1)}
            onChange={(lineHeight) => onStyle({ lineHeight })}
          />
        </div>
      )}

      <Check label={t("textShadow")} checked={style.shadow} onChange={(shadow) => onStyle({ shadow })} />
    </div>
  );
}
