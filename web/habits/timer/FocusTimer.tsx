// The floating focus timer: a reading phase and a break against a wall-clock deadline, a progress
// ring, the duration list, and a place in the window that the user drags or moves with the keys.
import { GripHorizontal, Pause, Play, RotateCcw, X } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";
import { IconButton } from "../../core/shell/IconButton";
import type { FocusTimerProps } from "../../core/shell/slots";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import {
  chooseDuration, clockText, initialTimer, isRunning, phaseLength, resetTimer, ringOffset, tickInterval, tickTimer,
  toggleTimer, type TimerState,
} from "./timerClock";
import { keyedPosition, loadTimerPosition, placeTimer, saveTimerPosition, type Size, type TimerPosition } from "./timerPosition";
import { durationLabel, durationOptions, timerSettingsOf } from "./timerSettings";
import "./focusTimer.css";

interface Drag {
  pointerId: number;
  start: TimerPosition;
  pointerX: number;
  pointerY: number;
}

const windowSize = (): Size => ({ width: window.innerWidth, height: window.innerHeight });

export function FocusTimer({ onWork, onPhaseEnd, onClose }: FocusTimerProps) {
  const t = useT();
  const stored = useAppStore((state) => state.preferences.timer);
  const { work, rest } = timerSettingsOf({ timer: stored });
  const settings = { work, rest };

  const [timer, setTimer] = useState<TimerState>(() => initialTimer(settings));
  const [position, setPosition] = useState<TimerPosition | null>(null);
  const [dragging, setDragging] = useState(false);
  const panel = useRef<HTMLElement>(null);
  const drag = useRef<Drag | null>(null);

  // The interval and the handlers read the latest values through these, so a tick never works on a
  // state a render has already replaced.
  const latest = useRef({ timer, position, settings, onWork, onPhaseEnd });
  latest.current.settings = settings;
  latest.current.onWork = onWork;
  latest.current.onPhaseEnd = onPhaseEnd;
  const commitTimer = (next: TimerState) => {
    latest.current.timer = next;
    setTimer(next);
  };
  const commitPosition = (next: TimerPosition) => {
    latest.current.position = next;
    setPosition(next);
  };
  const panelSize = (): Size => ({ width: panel.current?.offsetWidth ?? 0, height: panel.current?.offsetHeight ?? 0 });

  // Durations changed elsewhere (a restore) while the clock stands untouched at full length: it shows
  // the new length, as the duration list does.
  const shownLengths = useRef(settings);
  useEffect(() => {
    const before = shownLengths.current;
    shownLengths.current = { work, rest };
    if (before.work === work && before.rest === rest) return;
    const current = latest.current.timer;
    if (!isRunning(current) && current.phase === "work" && current.remaining === phaseLength("work", before)) {
      commitTimer(resetTimer(current, { work, rest }));
    }
  }, [work, rest]);

  // The tick, re-made whenever the deadline, the phase or the durations change.
  useEffect(() => {
    if (timer.deadline === null) return;
    const id = setInterval(() => {
      const result = tickTimer(latest.current.timer, Date.now(), latest.current.settings);
      if (result.state !== latest.current.timer) commitTimer(result.state);
      if (result.ended) latest.current.onPhaseEnd(result.ended);
    }, tickInterval);
    return () => clearInterval(id);
  }, [timer.deadline, timer.phase, work, rest]);

  // First placement, before the first paint: the saved place or where the default layout put it.
  useLayoutEffect(() => {
    const element = panel.current;
    if (!element) return;
    const start = loadTimerPosition() ?? (() => {
      const box = element.getBoundingClientRect();
      return { x: box.left, y: box.top };
    })();
    commitPosition(placeTimer(start.x, start.y, panelSize(), windowSize()));
  }, []);

  // A smaller window or a larger panel pulls the timer back inside; these corrections are not saved.
  useEffect(() => {
    const replace = () => {
      const current = latest.current.position;
      if (!current) return;
      const next = placeTimer(current.x, current.y, panelSize(), windowSize());
      if (next.x !== current.x || next.y !== current.y) commitPosition(next);
    };
    window.addEventListener("resize", replace);
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(replace);
    if (panel.current) observer?.observe(panel.current);
    return () => {
      window.removeEventListener("resize", replace);
      observer?.disconnect();
    };
  }, []);

  const toggle = () => {
    const result = toggleTimer(latest.current.timer, Date.now());
    commitTimer(result.state);
    if (result.startedWork) latest.current.onWork();
  };
  const reset = () => commitTimer(resetTimer(latest.current.timer, settings));
  const choose = (value: string) => {
    const chosen = durationOptions(settings).find((option) => durationLabel(option) === value);
    if (!chosen) return;
    shownLengths.current = chosen;
    commitTimer(chooseDuration(latest.current.timer, chosen));
    useAppStore.getState().setPreferences({ timer: chosen });
  };

  const startDrag = (event: PointerEvent<HTMLElement>) => {
    const from = latest.current.position;
    if (!from || event.button !== 0 || !event.isPrimary) return;
    if ((event.target as Element).closest(".timer-close")) return;
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { pointerId: event.pointerId, start: from, pointerX: event.clientX, pointerY: event.clientY };
    setDragging(true);
  };
  const moveDrag = (event: PointerEvent<HTMLElement>) => {
    const current = drag.current;
    if (!current || current.pointerId !== event.pointerId) return;
    const x = current.start.x + event.clientX - current.pointerX;
    const y = current.start.y + event.clientY - current.pointerY;
    commitPosition(placeTimer(x, y, panelSize(), windowSize()));
  };
  const endDrag = (event: PointerEvent<HTMLElement>) => {
    const current = drag.current;
    if (!current || current.pointerId !== event.pointerId) return;
    drag.current = null;
    setDragging(false);
    if (latest.current.position) saveTimerPosition(latest.current.position);
    if (event.currentTarget.hasPointerCapture(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
  };
  const moveByKey = (event: KeyboardEvent<HTMLButtonElement>) => {
    const from = latest.current.position;
    if (!from) return;
    const next = keyedPosition(event.key, event.shiftKey, from, panelSize(), windowSize());
    if (!next) return;
    event.preventDefault();
    event.stopPropagation();
    commitPosition(next);
    saveTimerPosition(next);
  };

  const running = isRunning(timer);
  const classes = ["focus-timer", timer.phase === "rest" && "rest", position && "placed", dragging && "dragging"];
  const place = position ? { left: position.x, top: position.y } : undefined;
  return (
    <section ref={panel} className={classes.filter(Boolean).join(" ")} role="timer" aria-label={t("focusTimer")} style={place}>
      <header
        className="timer-header"
        onPointerDown={startDrag}
        onPointerMove={moveDrag}
        onPointerUp={endDrag}
        onPointerCancel={endDrag}
        onLostPointerCapture={endDrag}
      >
        <button type="button" className="icon-button timer-handle" aria-label={t("moveTimer")} title={t("moveTimer")} onKeyDown={moveByKey}>
          <GripHorizontal size={18} aria-hidden="true" />
        </button>
        <h2 className="timer-title">{t("focusTimer")}</h2>
        <span className="timer-close">
          <IconButton label={t("close")} onClick={onClose}>
            <X size={18} aria-hidden="true" />
          </IconButton>
        </span>
      </header>

      <div className="timer-face">
        <svg viewBox="0 0 200 200" aria-hidden="true">
          <g transform="rotate(-90 100 100)">
            <circle className="timer-track" cx="100" cy="100" r="88" />
            <circle
              className="timer-progress"
              cx="100"
              cy="100"
              r="88"
              pathLength={100}
              strokeDasharray={100}
              strokeDashoffset={ringOffset(timer, settings)}
            />
          </g>
        </svg>
        <div className="timer-readout">
          <span className="timer-clock" dir="ltr">
            {clockText(timer.remaining)}
          </span>
          <span className="timer-phase">{t(timer.phase === "work" ? "timerWork" : "timerRest")}</span>
          {timer.completed > 0 && <span className="timer-rounds">{t("timerRounds", { count: timer.completed })}</span>}
        </div>
      </div>

      <div className="timer-controls">
        <IconButton label={t("timerReset")} onClick={reset}>
          <RotateCcw size={18} aria-hidden="true" />
        </IconButton>
        <button type="button" className="primary timer-main" onClick={toggle}>
          {running ? <Pause size={17} aria-hidden="true" /> : <Play size={17} aria-hidden="true" />}
          <span>{t(running ? "timerPause" : "timerStart")}</span>
        </button>
      </div>

      <label className="timer-duration">
        <span>{t("timerPreset")}</span>
        <select value={durationLabel(settings)} disabled={running} onChange={(event) => choose(event.target.value)}>
          {durationOptions(settings).map((option) => (
            <option key={durationLabel(option)} value={durationLabel(option)} dir="ltr">
              {durationLabel(option)}
            </option>
          ))}
        </select>
      </label>
    </section>
  );
}
