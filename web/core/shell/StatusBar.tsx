// The status bar: the save state, the active book's page, progress, size and time left, and the
// streak and today's goal (a button to the statistics when that dialog exists).
import { Flame } from "lucide-react";
import { progressPercent } from "../progress";
import { currentBook, useAppStore } from "../store";
import { formatDuration } from "./formatDuration";
import { currentStreak, minutesToday, sizeInMegabytes } from "./habitFigures";
import type { HabitsSlot } from "./slots";
import { useT } from "./translate";

export interface StatusBarProps {
  habits?: HabitsSlot;
  /** Absent while no statistics dialog exists. */
  onStatistics?: () => void;
  today?: Date;
}

export function StatusBar({ habits, onStatistics, today = new Date() }: StatusBarProps) {
  const t = useT();
  const persistenceError = useAppStore((state) => state.persistenceError);
  const book = useAppStore((state) => currentBook(state, state.activeId));
  const stats = useAppStore((state) => state.stats);
  const goal = useAppStore((state) => state.preferences.goal);
  const streak = currentStreak(habits, stats, today);
  const percent = book ? progressPercent(book) : 0;
  const secondsLeft = book ? (habits?.estimateSecondsLeft(book, stats) ?? 0) : 0;

  const saveText = persistenceError ? t("saveFailed") : book ? t("savedPosition") : t("offline");
  const goalFigures = (
    <>
      {streak > 0 && (
        <span className="status-streak" title={t("currentStreak")}>
          <Flame size={13} aria-hidden="true" />
          {streak}
        </span>
      )}
      <span>{t("goalProgress", { current: minutesToday(stats, today), goal })}</span>
    </>
  );

  return (
    <footer className="status-bar">
      <span className="save-state">
        <span className={persistenceError ? "live-dot error-dot" : "live-dot"} aria-hidden="true" />
        {saveText}
      </span>
      {book && (
        // A text-only span that is a flex item is left out of WebKitGTK's accessibility tree; this
        // group brings the page, percentage, size and time left to it.
        <div className="status-book" role="group">
          <span className="status-page">{t("pageOf", { page: book.progress.page, total: book.pageCount })}</span>
          <span className="status-progress" aria-hidden="true">
            <span style={{ inlineSize: `${percent}%` }} />
          </span>
          <span className="status-percent">{percent}%</span>
          <span className="status-size" dir="ltr">
            {sizeInMegabytes(book.size)}
          </span>
          {secondsLeft > 0 && <span className="time-left">{t("timeLeft", { time: formatDuration(secondsLeft, t) })}</span>}
        </div>
      )}
      {onStatistics ? (
        <button type="button" className="status-goal" onClick={onStatistics}>
          {goalFigures}
        </button>
      ) : (
        <span className="status-goal">{goalFigures}</span>
      )}
    </footer>
  );
}
