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

  const goalText = t("goalProgress", { current: minutesToday(stats, today), goal });
  // What the button opens, then the figures as shown, each with its label: the shown text stays one
  // piece of the name, for a user who speaks it.
  const goalName = `${t("statistics")}: ${streak > 0 ? `${t("currentStreak")} ${streak}, ` : ""}${goalText}`;
  const saveText = persistenceError ? t("saveFailed") : book ? t("savedPosition") : t("offline");
  const goalFigures = (
    <>
      {streak > 0 && (
        <span className="status-streak" title={t("currentStreak")}>
          <Flame size={13} aria-hidden="true" />
          {streak}
        </span>
      )}
      {/* Not drawn between flex items; it keeps the two figures apart as words of the shown text. */}
      {streak > 0 && " "}
      <span>{goalText}</span>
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
        <button type="button" className="status-goal" aria-label={goalName} onClick={onStatistics}>
          {goalFigures}
        </button>
      ) : (
        <span className="status-goal">{goalFigures}</span>
      )}
    </footer>
  );
}
