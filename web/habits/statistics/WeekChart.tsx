// This week's chart: seven columns of minutes, the oldest day first, on the goal's scale or the
// longest day's, with the week's reading time and page visits under it.
import { dayKey } from "../../core/ids";
import type { Stats } from "../../core/records";
import type { Translate } from "../../core/shell/translate";
import { lastSevenDays } from "../stats";
import { weekBars } from "./statisticsFigures";

export interface WeekChartProps {
  stats: Stats;
  goal: number;
  now: Date;
  weekday(date: Date): string;
  t: Translate;
}

export function WeekChart({ stats, goal, now, weekday, t }: WeekChartProps) {
  const days = lastSevenDays(stats, now);
  const bars = weekBars(days, goal);
  const minutes = Math.floor(days.reduce((sum, day) => sum + day.seconds, 0) / 60);
  const pages = days.reduce((sum, day) => sum + day.pages.length, 0);
  return (
    <section className="stats-block">
      <h3>{t("week")}</h3>
      <div className="week-chart">
        {days.map((day, i) => (
          <div key={dayKey(day.date)} className="week-day">
            <span className="numeric">{bars[i].minutes}</span>
            <span className="week-track">
              <span className="week-fill" style={{ blockSize: `${bars[i].percent}%` }} />
            </span>
            <span className="week-name">{weekday(day.date)}</span>
          </div>
        ))}
      </div>
      <p className="stats-note muted">
        {t("readingTime")}: {minutes} {t("minutes")} · {t("pagesRead")}: {pages}
      </p>
    </section>
  );
}
