// The activity map of the last 53 weeks: left to right in every interface direction, scrolled to the
// newest weeks when it opens, with month labels above and the legend below.
import { memo, useEffect, useRef } from "react";
import type { Language, Stats } from "../../core/records";
import type { Translate } from "../../core/shell/translate";
import { dateTexts } from "../dates";
import { totalSeconds, yearHeatmapCells } from "../stats";
import { dayFromKey } from "../stats/calendar";
import { heatmapLevel, monthLabels } from "./statisticsFigures";

export interface YearHeatmapProps {
  stats: Stats;
  goal: number;
  /** Today's day key: the map changes with the day, not with the time of day. */
  today: string;
  language: Language;
  /** Changes with the language, which redraws the map. */
  t: Translate;
}

const levels = [0, 1, 2, 3, 4] as const;

// The map is the dialog's largest block; it is drawn again only when its own inputs change, not
// when the yearly goal is typed.
export const YearHeatmap = memo(function YearHeatmap({ stats, goal, today, language, t }: YearHeatmapProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const texts = dateTexts(language);
  const cells = yearHeatmapCells(stats, dayFromKey(today));
  const labels = monthLabels(cells, texts.shortMonth);
  const minutes = Math.floor(totalSeconds(stats) / 60);
  const unit = t("minutes");

  // Only when the dialog opens: a later redraw keeps where the reader has scrolled to. The dialog
  // is shown by its own effect, which runs after this one; until then nothing has a width, so the
  // scroll waits for the end of the current task.
  useEffect(() => {
    queueMicrotask(() => {
      const element = scroller.current;
      if (element) element.scrollLeft = element.scrollWidth;
    });
  }, []);

  return (
    <section className="stats-block heatmap">
      <h3>{t("yearActivity")}</h3>
      <div className="heatmap-scroll" dir="ltr" ref={scroller}>
        <div className="heatmap-months" aria-hidden="true">
          {labels.map((label, week) =>
            label ? (
              <span key={week} style={{ gridColumnStart: week + 1 }}>
                {label}
              </span>
            ) : null,
          )}
        </div>
        <div className="heatmap-grid" role="img" aria-label={t("yearActivityLabel", { minutes })}>
          {cells.map((cell) =>
            cell.future ? (
              <span key={cell.key} data-level="future" />
            ) : (
              <span
                key={cell.key}
                data-level={heatmapLevel(cell.seconds, goal)}
                title={`${texts.mediumDate(cell.date)} · ${Math.floor(cell.seconds / 60)} ${unit}`}
              />
            ),
          )}
        </div>
      </div>
      <div className="heatmap-legend">
        <span>{t("less")}</span>
        {levels.map((level) => (
          <span key={level} className="heatmap-swatch" data-level={level} aria-hidden="true" />
        ))}
        <span>{t("more")}</span>
        <span className="muted">· {t("totalReading", { minutes })}</span>
      </div>
    </section>
  );
});
