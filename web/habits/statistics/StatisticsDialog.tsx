// The statistics dialog: today's tiles, the daily goal, the year challenge, the week, the activity
// map, the books being read and the achievements, drawn live from the store.
import { dayKey } from "../../core/ids";
import { Modal } from "../../core/shell/Modal";
import type { StatisticsDialogProps as ShellStatisticsDialogProps } from "../../core/shell/slots";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { computeAchievements } from "../achievements/achievements";
import { AchievementGrid } from "../achievements/AchievementGrid";
import { dateTexts } from "../dates";
import { finishedInYear, readingStreaks } from "../stats";
import { ReadingBooks } from "./ReadingBooks";
import { StatTiles } from "./StatTiles";
import { DailyGoal, YearChallenge } from "./Goals";
import { WeekChart } from "./WeekChart";
import { YearHeatmap } from "./YearHeatmap";
import "../habits.css";

export interface StatisticsDialogProps extends ShellStatisticsDialogProps {
  /** The moment the figures are for; the current one by default. */
  now?: Date;
}

export function StatisticsDialog({ onClose, onSummary, now: fixedNow }: StatisticsDialogProps) {
  const t = useT();
  const stats = useAppStore((s) => s.stats);
  const books = useAppStore((s) => s.books);
  const goal = useAppStore((s) => s.preferences.goal);
  const yearGoal = useAppStore((s) => s.preferences.yearGoal) ?? 0;
  const language = useAppStore((s) => s.preferences.language);
  const setPreferences = useAppStore((s) => s.setPreferences);
  const now = fixedNow ?? new Date();
  const today = dayKey(now);
  const year = now.getFullYear();

  // Each redraw asks for every figure again; the statistics functions keep their sums per
  // statistics map, so this stays cheap over years of days.
  const streaks = readingStreaks(stats, now);
  const finished = finishedInYear(books, year);
  const achievements = computeAchievements(stats, books, yearGoal, now);
  const todayStats = stats[today];

  return (
    <Modal title={t("statistics")} onClose={onClose} wide>
      <div className="statistics-content">
        <StatTiles
          minutes={Math.floor((todayStats?.seconds ?? 0) / 60)}
          pages={todayStats?.pages.length ?? 0}
          streaks={streaks}
          finishedThisYear={finished}
          totalBooks={books.length}
          t={t}
        />
        <DailyGoal seconds={todayStats?.seconds ?? 0} goal={goal} t={t} />
        <YearChallenge
          year={year}
          goal={yearGoal}
          finished={finished}
          now={now}
          onGoal={(value) => setPreferences({ yearGoal: value })}
          onSummary={onSummary}
          t={t}
        />
        <WeekChart stats={stats} goal={goal} now={now} weekday={dateTexts(language).shortWeekday} t={t} />
        <YearHeatmap stats={stats} goal={goal} today={today} language={language} t={t} />
        <ReadingBooks books={books} stats={stats} t={t} />
        <section className="stats-block">
          <h3>{t("achievements")}</h3>
          <AchievementGrid items={achievements} />
        </section>
      </div>
    </Modal>
  );
}
