// The welcome screen shown while no book is active: the invitation to add a book, the sample link,
// the daily saying and three counters (books, today's goal, streak).
import { ArrowUpRight, BookOpen, ChartColumn, Earth, Flame, Leaf, ShieldCheck, Upload } from "lucide-react";
import { useAppStore } from "../store";
import { BookIcon } from "./BookIcon";
import { currentStreak, minutesToday } from "./habitFigures";
import type { HabitsSlot } from "./slots";
import { useT } from "./translate";

export interface WelcomeScreenProps {
  onChoose(): void;
  /** Absent while no sample import exists. */
  onSample?: () => void;
  /** Absent while no settings dialog exists. */
  onLanguage?: () => void;
  habits?: HabitsSlot;
  today?: Date;
}

export function WelcomeScreen({ onChoose, onSample, onLanguage, habits, today = new Date() }: WelcomeScreenProps) {
  const t = useT();
  const books = useAppStore((state) => state.books);
  const stats = useAppStore((state) => state.stats);
  const preferences = useAppStore((state) => state.preferences);
  const streak = currentStreak(habits, stats, today);
  const quote = habits?.dailyQuote(today, preferences.quotes ?? [], preferences.language === "ug");

  return (
    <section className="welcome-screen">
      <div className="welcome-top">
        <span className="eyebrow">
          <Leaf size={14} aria-hidden="true" />
          {t("tagline")}
        </span>
        {onLanguage && (
          <button type="button" className="quiet-button" onClick={onLanguage}>
            <Earth size={16} aria-hidden="true" />
            {t("language")}
          </button>
        )}
      </div>

      <div className="welcome-illustration" aria-hidden="true">
        <span className="halo halo-one" />
        <span className="halo halo-two" />
        <span className="book book-back" />
        <span className="book book-front">
          <span className="cover-line" />
          <span className="cover-line short" />
          <BookOpen size={42} strokeWidth={1} />
          <span className="cover-letters">V A R E K</span>
        </span>
        <span className="sparkle">✦</span>
        <span className="dot" />
      </div>

      <h1>{t("welcome")}</h1>
      <p className="welcome-hint">{t("welcomeHint")}</p>

      <div className="import-box">
        <Upload size={25} strokeWidth={1.5} aria-hidden="true" />
        <p>{t("dropHint")}</p>
        <button type="button" className="primary" onClick={onChoose}>
          <BookIcon />
          {t("choosePdf")}
        </button>
        <p className="format-list" dir="ltr">
          PDF · EPUB · DOCX · MD · TXT
        </p>
      </div>

      {onSample && (
        <button type="button" className="text-button sample-link" onClick={onSample}>
          {t("trySample")}
          <ArrowUpRight size={16} aria-hidden="true" />
        </button>
      )}

      {quote && (
        <figure className="daily-quote">
          <figcaption>{t("dailyWisdom")}</figcaption>
          <blockquote>«{quote}»</blockquote>
        </figure>
      )}

      <p className="privacy-line">
        <ShieldCheck size={14} aria-hidden="true" />
        {t("localOnly")}
      </p>

      <div className="welcome-counters">
        <div className="counter" role="group">
          <BookOpen size={19} aria-hidden="true" />
          <span className="counter-label">{t("totalBooks")}</span>
          <strong>{books.length}</strong>
        </div>
        <div className="counter" role="group">
          <ChartColumn size={19} aria-hidden="true" />
          <span className="counter-label">{t("readingGoal")}</span>
          <strong>{t("goalProgress", { current: minutesToday(stats, today), goal: preferences.goal })}</strong>
        </div>
        <div className={streak > 0 ? "counter streak-active" : "counter"} role="group">
          <Flame size={19} aria-hidden="true" />
          <span className="counter-label">{t("currentStreak")}</span>
          <strong>{t("streakDays", { count: streak })}</strong>
        </div>
      </div>
    </section>
  );
}
