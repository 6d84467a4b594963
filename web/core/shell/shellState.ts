// The shell's unstored interface state that any screen may change: the one toast and the busy pill.
import { CodedError, errorCodes } from "../errorCodes";
import { create } from "zustand";
import type { TextKey, TranslationValues } from "../i18n/i18n";

export interface ToastMessage {
  /** Translated when drawn, so a language change re-words a visible toast. */
  key: TextKey;
  /** Values of the key's text (the name of a refused book), when it has any. */
  values?: TranslationValues;
  error: boolean;
  /** Changes on every call, so the same text shown twice still restarts. */
  serial: number;
}

interface ShellState {
  toast: ToastMessage | null;
  /** Translation key of the long operation in progress; empty when none. */
  busyKey: TextKey | "";
  /** Values of the busy key's text ("2 of 5"), when it has any. */
  busyValues?: TranslationValues;
  /** Translation key of an operation during which the interface is held; empty when none. */
  holdKey: TextKey | "";
}

export const toastDuration = 4500;

export const useShellStore = create<ShellState>()(() => ({ toast: null, busyKey: "", holdKey: "" }));

let toastTimer: ReturnType<typeof setTimeout> | undefined;
let serial = 0;

/** Shows the key's text in the toast, replacing the one shown; it goes 4,500 ms after the last call. */
export function showToast(key: TextKey, error = false, values?: TranslationValues): void {
  if (toastTimer !== undefined) clearTimeout(toastTimer);
  serial += 1;
  useShellStore.setState({ toast: { key, error, serial, ...(values ? { values } : {}) } });
  toastTimer = setTimeout(dismissToast, toastDuration);
}

export function dismissToast(): void {
  if (toastTimer !== undefined) clearTimeout(toastTimer);
  toastTimer = undefined;
  useShellStore.setState({ toast: null });
}

/** Sets the busy pill's key; the most recent start wins and the first end ("") clears it. */
export function setBusyKey(key: TextKey | "", values?: TranslationValues): void {
  useShellStore.setState({ busyKey: key, busyValues: values });
}

/** Shows `key` in the busy pill while `work` runs. */
export async function whileBusy<T>(key: TextKey, work: () => Promise<T>): Promise<T> {
  setBusyKey(key);
  try {
    return await work();
  } finally {
    setBusyKey("");
  }
}

/**
 * Holds the whole interface while `work` runs: a modal that cannot be dismissed shows the key's
 * text, so nothing can be opened or edited underneath.
 */
export async function whileHeld<T>(key: TextKey, work: () => Promise<T>): Promise<T> {
  useShellStore.setState({ holdKey: key });
  let ended = () => {};
  const end = new Promise<void>((resolve) => (ended = resolve));
  heldWorkEnds.add(end);
  try {
    return await work();
  } finally {
    useShellStore.setState({ holdKey: "" });
    heldWorkEnds.delete(end);
    ended();
  }
}

const heldWorkEnds = new Set<Promise<void>>();

/**
 * Resolves once every operation that holds the interface has ended (at once when none runs). While
 * it waits, the hold shows `waitingKey`, so the user sees why the window stays.
 */
export async function afterHeldWork(waitingKey: TextKey): Promise<void> {
  while (heldWorkEnds.size > 0) {
    useShellStore.setState({ holdKey: waitingKey });
    await Promise.all(heldWorkEnds);
  }
}

/** A pending password question of a PDF opening; one slot. */
export interface PasswordPrompt {
  /** Differs for every question, so the dialog starts with an empty field each time. */
  serial: number;
  wrong: boolean;
  resolve(password: string): void;
  reject(error: Error): void;
}

export const usePasswordPrompt = create<{ prompt: PasswordPrompt | null }>()(() => ({ prompt: null }));

let promptSerial = 0;

/**
 * Asks for a password through the shell's password dialog; resolves with the typed text and rejects
 * with "CANCELED" when the dialog is closed. A new question replaces an open one, which is rejected
 * with "CANCELED" so that its asker (an import holding its guard) never waits for ever.
 */
export function promptPassword(wrong: boolean): Promise<string> {
  usePasswordPrompt.getState().prompt?.reject(new CodedError(errorCodes.canceled));
  promptSerial += 1;
  const serial = promptSerial;
  return new Promise<string>((resolve, reject) => {
    // A question answered late must not close the one that replaced it.
    const settle = () => {
      if (usePasswordPrompt.getState().prompt?.serial === serial) usePasswordPrompt.setState({ prompt: null });
    };
    usePasswordPrompt.setState({
      prompt: {
        serial,
        wrong,
        resolve: (password) => {
          settle();
          resolve(password);
        },
        reject: (error) => {
          settle();
          reject(error);
        },
      },
    });
  });
}
