// The reading-settings panel under the reader's toolbar (converted books only): font, line spacing,
// page width, alignment and a reset. Every change stores the whole record through the preferences.
import "./readingPanel.css";
import { useId } from "react";
import { useTranslation } from "react-i18next";
import type { TextKey } from "../../core/i18n/i18n";
import { useAppStore } from "../../core/store";
import {
  changedReading,
  lineHeightLabel,
  lineHeightRange,
  readingAligns,
  readingDefaults,
  readingFonts,
  readingWidthChoices,
  sliderLineHeight,
  type ReadingFont,
  type ReadingSettingsInForce,
} from "./readingSettings";

export interface ReadingSettingsPanelProps {
  reading: ReadingSettingsInForce;
}

// Each font button is drawn in its own family; UKIJ in the interface's font.
const buttonFonts: Record<ReadingFont, string | undefined> = {
  ukij: undefined,
  naskh: "'Noto Naskh Arabic',serif",
  sans: "sans-serif",
  serif: "Georgia,serif",
};

interface ChoiceRowProps<T extends string> {
  label: TextKey;
  choices: readonly T[];
  chosen: T;
  labelOf(choice: T): TextKey;
  fontOf?(choice: T): string | undefined;
  onChoose(choice: T): void;
}

function ChoiceRow<T extends string>({ label, choices, chosen, labelOf, fontOf, onChoose }: ChoiceRowProps<T>) {
  const { t } = useTranslation();
  return (
    <div className="reading-row">
      <span className="reading-label">{t(label)}</span>
      <div className="reading-choices" role="group" aria-label={t(label)}>
        {choices.map((choice) => (
          <button
            key={choice}
            type="button"
            className={choice === chosen ? "reading-choice active" : "reading-choice"}
            aria-pressed={choice === chosen}
            style={fontOf?.(choice) ? { fontFamily: fontOf(choice) } : undefined}
            onClick={() => onChoose(choice)}
          >
            {t(labelOf(choice))}
          </button>
        ))}
      </div>
    </div>
  );
}

export function ReadingSettingsPanel({ reading }: ReadingSettingsPanelProps) {
  const { t } = useTranslation();
  const sliderId = useId();
  const setPreferences = useAppStore((state) => state.setPreferences);
  const change = (patch: Partial<ReadingSettingsInForce>) => setPreferences({ reading: changedReading(reading, patch) });

  return (
    <div className="reading-panel" role="group" aria-label={t("readingSettings")}>
      <ChoiceRow
        label="font"
        choices={readingFonts}
        chosen={reading.font}
        labelOf={(font) => `font_${font}` as TextKey}
        fontOf={(font) => buttonFonts[font]}
        onChoose={(font) => change({ font })}
      />
      <div className="reading-row">
        <label className="reading-label" htmlFor={sliderId}>
          {t("lineHeight")}
        </label>
        <input
          id={sliderId}
          type="range"
          min={lineHeightRange.min}
          max={lineHeightRange.max}
          step={lineHeightRange.step}
          value={reading.lineHeight}
          onChange={(event) => change({ lineHeight: sliderLineHeight(event.target.value) })}
        />
        <span className="reading-value" dir="ltr">
          {lineHeightLabel(reading.lineHeight)}
        </span>
      </div>
      <ChoiceRow label="pageWidth" choices={readingWidthChoices} chosen={reading.width} labelOf={(width) => `width_${width}` as TextKey} onChoose={(width) => change({ width })} />
      <ChoiceRow label="textAlign" choices={readingAligns} chosen={reading.align} labelOf={(align) => `align_${align}` as TextKey} onChoose={(align) => change({ align })} />
      <button type="button" className="text-button reading-reset" onClick={() => setPreferences({ reading: { ...readingDefaults } })}>
        {t("resetReading")}
      </button>
    </div>
  );
}
