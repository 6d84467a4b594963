// Mounted once by the shell: inside the desktop host, once the store is ready, it schedules the
// silent checks (with a desktop notification when the window is out of sight), answers the host's
// "updates:open", and shows the notice card and the update dialog.
import { useEffect } from "react";
import { isDesktopHost, listen } from "../../core/framework";
import { translator } from "../../core/i18n/i18n";
import type { UpdatePromptProps } from "../../core/shell/slots";
import { showSystemNotification } from "../../habits/notifications";
import { UpdateDialog } from "./UpdateDialog";
import { UpdateNotice } from "./UpdateNotice";
import { scheduleUpdateChecks } from "./updateSchedule";
import { useUpdateStore } from "./updateStore";
import "./updates.css";

export type { UpdatePromptProps } from "../../core/shell/slots";

/** The host emits this when the user clicks an update notification. */
export const UPDATES_OPEN_EVENT = "updates:open";

/** How a found update is announced while the window is out of sight. */
export type AnnounceUpdate = (title: string, body: string, tag: string) => Promise<unknown>;

/** Starts the listener and the schedule; answers the function that stops both. */
export function startUpdatePrompt(announce: AnnounceUpdate): () => void {
  const store = useUpdateStore;
  let gone = false;
  let stopListening: (() => void) | undefined;
  void store.getState().loadVersion();
  void store.getState().loadFailedUpdate();
  listen(UPDATES_OPEN_EVENT, () => {
    const state = store.getState();
    if (state.update) state.openDialog();
    // A silent check already running is shared, and it would end on the notice: the user asked
    // for the dialog, so it opens on what the check found.
    else
      void state.check(false).then(() => {
        const after = store.getState();
        if (after.update && !after.dialog) after.openDialog();
      });
  })
    .then((stop) => {
      if (gone) stop();
      else stopListening = stop;
    })
    .catch(() => {});

  const stopSchedule = scheduleUpdateChecks(async () => {
    const shown = await store.getState().check(true);
    if (!shown || (!document.hidden && document.hasFocus())) return;
    const { t } = translator;
    const body = `${t("updateAvailable", { version: store.getState().availableVersion ?? "" })}\n${t("updateQuestion")}`;
    await announce(t("updatePromptTitle"), body, "varek-update").catch(() => {});
  });

  return () => {
    gone = true;
    stopSchedule();
    stopListening?.();
  };
}

export function UpdatePrompt({ ready }: UpdatePromptProps) {
  const notice = useUpdateStore((s) => s.notice);
  const dialog = useUpdateStore((s) => s.dialog);
  const held = useUpdateStore((s) => s.update !== null);

  useEffect(() => {
    if (!isDesktopHost || !ready) return;
    return startUpdatePrompt(showSystemNotification);
  }, [ready]);

  return (
    <>
      {notice && !dialog && held && <UpdateNotice />}
      {dialog && <UpdateDialog />}
    </>
  );
}
