// The daily goal bar and the yearly book challenge with its goal field, pace and summary button.
import { Sparkles } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import type { Translate } from "../../core/shell/translate";
import { maxYearGoal, parseYearGoal, yearStatus } from "./statisticsFigures";

function Bar({ percent }: { percent: number }) {
  return (
    <span className="stats-bar" aria-hidden="true">
      <span style={{ inlineSize: `${Math.min(100, percent)}%` }} />
    </span>
  );
}

export function DailyGoal({ seconds, goal, t }: { seconds: number; goal: number; t: Translate }) {
  const minutes = Math.floor(seconds / 60);
  return (
    <section className="stats-block">
      <h3>{t("readingGoal")}</h3>
      <Bar percent={goal > 0 ? (minutes / goal) * 100 : 0} />
      <p className="stats-note">{t("goalProgress", { current: minutes, goal })}</p>
    </section>
  );
}

export interface YearChallengeProps {
  year: number;
  goal: number;
  finished: number;
  now: Date;
  /** Stores the goal the reader settled on: when the field is left, or after a pause in typing. */
  onGoal(goal: number): void;
  onSummary?: () => void;
  t: Translate;
}

/** How long typing in the yearly goal may pause before the number counts as settled. */
export const yearGoalPause = 800;

export function YearChallenge({ year, goal, finished, now, onGoal, onSummary, t }: YearChallengeProps) {
  // What is being typed stays as typed ("2." on the way to "2.5"); the stored goal shows otherwise.
  const [typed, setTyped] = useState<string | null>(null);
  // Only a settled number is stored: the achievement watcher judges every stored goal, and the "1"
  // on the way to "12" must not use up the year's challenge.
  const pending = useRef<{ text: string; timer: ReturnType<typeof setTimeout> } | null>(null);
  const store = useRef(onGoal);
  store.current = onGoal;
  const settle = useCallback(() => {
    const waiting = pending.current;
    if (!waiting) return;
    clearTimeout(waiting.timer);
    pending.current = null;
    store.current(parseYearGoal(waiting.text));
  }, []);
  // A dialog closed while a number waits keeps it.
  useEffect(() => settle, [settle]);
  const status = goal > 0 ? yearStatus(finished, goal, now) : undefined;
  return (
    <section className="stats-block year-challenge">
      <div className="year-heading">
        <h3>{t("yearChallenge", { year })}</h3>
        <label className="year-goal-field">
          <span>{t("yearGoalLabel")}</span>
          <input
            type="number"
            min={0}
            max={maxYearGoal}
            step={1}
            inputMode="numeric"
            className="numeric"
            value={typed ?? String(goal)}
            onChange={(event) => {
              const text = event.currentTarget.value;
              setTyped(text);
              if (pending.current) clearTimeout(pending.current.timer);
              pending.current = { text, timer: setTimeout(settle, yearGoalPause) };
            }}
            onKeyDown={(event) => {
              if (event.key === "Enter") settle();
            }}
            onBlur={() => {
              settle();
              setTyped(null);
            }}
          />
        </label>
      </div>
      {status ? (
        <>
          <Bar percent={(finished / goal) * 100} />
          <p className="stats-note">
            {t("yearProgress", { current: finished, goal })}
            {" · "}
            <span className="muted">{t(status.key, status.count === undefined ? undefined : { count: status.count })}</span>
          </p>
        </>
      ) : (
        <p className="stats-note muted">{t("yearGoalHint")}</p>
      )}
      {onSummary && (
        <button type="button" className="secondary summary-button" onClick={onSummary}>
          <Sparkles size={17} aria-hidden="true" />
          {t("makeYearSummary")}
        </button>
      )}
    </section>
  );
}
