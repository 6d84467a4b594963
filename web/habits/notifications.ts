// Reaching the reader outside the window: the host's right-to-left toast for the Uyghur interface,
// the framework's notification plugin otherwise (or when the host cannot show its toast), and the
// browser's notifications without the desktop host. Best effort: callers never see a failure.
import { invokeCommand, isDesktopHost } from "../core/framework";

/** Reminders and the focus timer share one notification; update notices keep their own. */
export const REMINDER_TAG = "varek-reminder";
export const UPDATE_TAG = "varek-update";

const rightToLeftMark = "\u200f";

const loadPlugin = () => import("../core/notificationPlugin");

/** True when desktop notifications may be shown; with `ask`, the reader is asked when still open. */
export async function notificationPermission(ask = false): Promise<boolean> {
  try {
    if (isDesktopHost) {
      const plugin = await loadPlugin();
      if (await plugin.isPermissionGranted()) return true;
      return ask && (await plugin.requestPermission()) === "granted";
    }
    if (typeof Notification === "undefined") return false;
    if (Notification.permission === "granted") return true;
    if (!ask || Notification.permission === "denied") return false;
    return (await Notification.requestPermission()) === "granted";
  } catch {
    return false;
  }
}

function interfaceLanguage(): string {
  return document.documentElement.lang || "ug";
}

function isUyghur(language: string): boolean {
  return language.split("-")[0].toLowerCase() === "ug";
}

function markedLines(text: string): string {
  return text
    .split("\n")
    .map((line) => rightToLeftMark + line)
    .join("\n");
}

/**
 * True when the notification was handed to the system. `language` is the language of the texts,
 * the page's own by default.
 */
export async function showSystemNotification(
  title: string,
  body: string,
  tag = REMINDER_TAG,
  language = interfaceLanguage(),
): Promise<boolean> {
  try {
    if (!(await notificationPermission())) return false;
    const uyghur = isUyghur(language);
    if (isDesktopHost) {
      if (uyghur) {
        const shown = await invokeCommand("show_rtl_notification", { title, body, tag }).catch(() => false);
        if (shown === true) return true;
      }
      const plugin = await loadPlugin();
      await plugin.sendNotification({
        title: uyghur ? markedLines(title) : title,
        body: uyghur ? markedLines(body) : body,
        group: tag,
      });
      return true;
    }
    const notification = new Notification(title, {
      body,
      dir: uyghur ? "rtl" : "ltr",
      lang: language,
      icon: "/icon.png",
      tag,
    });
    notification.onclick = () => {
      window.focus();
      notification.close();
    };
    return true;
  } catch {
    return false;
  }
}
