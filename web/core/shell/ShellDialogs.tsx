// The shell's optional dialogs and banners over the window: which are open, and their mounting
// from the slots, each only when its slot supplies it.
import { CodedError, errorCodes } from "../errorCodes";
import { useState, type RefObject } from "react";
import { onDesktopHost } from "../hostPath";
import type { Book, Design } from "../records";
import { openRestorePicker } from "./filePickers";
import { showToast, usePasswordPrompt } from "./shellState";
import type { SelectionFlow } from "./selectionFlow";
import type { SnapshotFlow } from "./snapshotFlow";
import type { Achievement, LoadedBookDocument, ReminderMessage, ShellSlots, TimerPhase } from "./slots";
import { AboveDialogs } from "./topLayer";
import { useT } from "./translate";

export type DialogFlag = "about" | "settings" | "statistics" | "designs" | "wordBook" | "focusTimer";

const noDialogs: Record<DialogFlag, boolean> = {
  about: false,
  settings: false,
  statistics: false,
  designs: false,
  wordBook: false,
  focusTimer: false,
};

/** Which dialogs are open, with what; the shell's other parts open them. */
export function useShellDialogs() {
  const [dialogs, setDialogs] = useState(noDialogs);
  const [editedBook, setEditedBook] = useState<Book | null>(null);
  const [addingShelf, setAddingShelf] = useState(false);
  const [bookToRemove, setBookToRemove] = useState<Book | null>(null);
  const [designerDesign, setDesignerDesign] = useState<Design | null>(null);
  const [celebrated, setCelebrated] = useState<Achievement | null>(null);
  const [addedDesign, setAddedDesign] = useState<Design | null>(null);
  const open = (flag: DialogFlag) => setDialogs((current) => ({ ...current, [flag]: true }));
  const close = (flag: DialogFlag) => setDialogs((current) => ({ ...current, [flag]: false }));
  return {
    dialogs, setDialogs, open, close,
    editedBook, setEditedBook, addingShelf, setAddingShelf, bookToRemove, setBookToRemove,
    designerDesign, setDesignerDesign, celebrated, setCelebrated, addedDesign, setAddedDesign,
  };
}

export type ShellDialogState = ReturnType<typeof useShellDialogs>;

export interface ShellDialogsProps {
  state: ShellDialogState;
  slots: ShellSlots;
  slotsRef: RefObject<ShellSlots>;
  selection: SelectionFlow;
  snapshots: SnapshotFlow;
  activeBook: Book | undefined;
  loaded: LoadedBookDocument | null;
  setFocusMode(on: boolean): void;
  onReminder(message: ReminderMessage): void;
}

export function ShellDialogs({ state, slots, slotsRef, selection, snapshots, activeBook, loaded, setFocusMode, onReminder }: ShellDialogsProps) {
  const t = useT();
  const passwordPrompt = usePasswordPrompt((prompt) => prompt.prompt);
  const { dialogs, setDialogs, open, close, editedBook, setEditedBook, addingShelf, setAddingShelf, bookToRemove, setBookToRemove } = state;
  const { designerDesign, setDesignerDesign, celebrated, setCelebrated, addedDesign, setAddedDesign } = state;
  const { PasswordDialog, AboutDialog, SettingsDialog, StatisticsDialog, CelebrationBanner, DesignsDialog, DesignerDialog } = slots;
  const { DesignAddedDialog, AddWordDialog, SelectionMenu, NoteDialog, WordBookDialog, FocusTimer, EditBookDialog } = slots;
  const { AddShelfDialog, RemoveBookDialog, SnapshotPreview } = slots;

  const phaseEnded = (phase: TimerPhase) => {
    const key = phase === "work" ? "timerWorkDone" : "timerRestDone";
    showToast(key);
    slotsRef.current.announcePhaseEnd?.(t("focusTimer"), t(key));
  };
  const fireReminder = () => {
    const message = slotsRef.current.reminders?.fireReminder();
    if (message) onReminder(message);
  };

  return (
    <>
        {AboutDialog && dialogs.about && <AboutDialog onClose={() => close("about")} />}
        {SettingsDialog && dialogs.settings && (
          <SettingsDialog
            onClose={() => close("settings")}
            onAbout={() => setDialogs((current) => ({ ...current, settings: false, about: true }))}
            onRestore={() => {
              // The host reads a file chosen in its own dialog; a browser reads the input's file.
              const fromHost = slotsRef.current.restoreFromHostDialog;
              if (onDesktopHost() && fromHost) void fromHost(() => close("settings"));
              else openRestorePicker();
            }}
            onBackup={
              slots.runBackup
                ? () => {
                    close("settings");
                    void slots.runBackup?.();
                  }
                : undefined
            }
            onTestReminder={slots.reminders ? fireReminder : undefined}
          />
        )}
        {CelebrationBanner && celebrated && (
          <AboveDialogs>
            <CelebrationBanner
              key={celebrated.id}
              achievement={celebrated}
              onView={() => {
                setCelebrated(null);
                open("statistics");
              }}
              onClose={() => setCelebrated(null)}
            />
          </AboveDialogs>
        )}
        {FocusTimer && dialogs.focusTimer && (
          <FocusTimer onWork={() => setFocusMode(true)} onPhaseEnd={phaseEnded} onClose={() => close("focusTimer")} />
        )}
        {DesignerDialog && designerDesign && (
          <DesignerDialog
            key={designerDesign.id}
            initial={designerDesign}
            notify={showToast}
            onClose={() => setDesignerDesign(null)}
          />
        )}
        {DesignsDialog && dialogs.designs && (
          <DesignsDialog
            onClose={() => close("designs")}
            onCreate={() => {
              close("designs");
              const design = slots.designs?.makeDesign("", "", "");
              if (design) setDesignerDesign({ ...design, showSource: false });
            }}
            onOpen={(design) => {
              close("designs");
              setDesignerDesign(design);
            }}
          />
        )}
        {WordBookDialog && dialogs.wordBook && <WordBookDialog onClose={() => close("wordBook")} />}
        {DesignAddedDialog && addedDesign && (
          <DesignAddedDialog
            design={addedDesign}
            notify={showToast}
            onOpen={setDesignerDesign}
            onClose={() => setAddedDesign(null)}
          />
        )}
        {SelectionMenu && selection.selection?.mode === "menu" && activeBook && (
          <SelectionMenu
            x={selection.selection.x}
            top={selection.selection.top}
            bottom={selection.selection.bottom}
            actions={selection.actions}
            onAction={selection.runSelectionAction}
            onClose={selection.forgetSelection}
          />
        )}
        {AddWordDialog && selection.selection?.mode === "word" && activeBook && (
          <AddWordDialog
            text={selection.selection.text}
            context={selection.selection.context}
            bookTitle={activeBook.title}
            page={selection.selection.page}
            notify={showToast}
            onClose={selection.closeSelection}
          />
        )}
        {StatisticsDialog && dialogs.statistics && (
          <StatisticsDialog
            onClose={() => close("statistics")}
            onSummary={
              slots.designs?.yearSummaryDesign
                ? () => {
                    close("statistics");
                    const design = slotsRef.current.designs?.yearSummaryDesign?.();
                    if (design) setDesignerDesign(design);
                  }
                : undefined
            }
          />
        )}
        {PasswordDialog && passwordPrompt && (
          <PasswordDialog
            key={passwordPrompt.serial}
            wrong={passwordPrompt.wrong}
            onSubmit={passwordPrompt.resolve}
            onCancel={() => passwordPrompt.reject(new CodedError(errorCodes.canceled))}
          />
        )}
        {EditBookDialog && editedBook && (
          <EditBookDialog
            book={editedBook}
            onChange={setEditedBook}
            onClose={() => setEditedBook(null)}
            pdf={loaded?.bookId === editedBook.id ? (loaded.pdf ?? null) : null}
            notify={showToast}
            onRemove={(book) => {
              setEditedBook(null);
              setBookToRemove(book);
            }}
          />
        )}
        {AddShelfDialog && addingShelf && <AddShelfDialog onClose={() => setAddingShelf(false)} />}
        {RemoveBookDialog && bookToRemove && (
          <RemoveBookDialog book={bookToRemove} notify={showToast} onClose={() => setBookToRemove(null)} />
        )}
        {NoteDialog && selection.selection?.mode === "note" && activeBook && (
          <NoteDialog
            text={selection.selection.text}
            note={selection.pending.note}
            color={selection.pending.color}
            onNote={selection.setNote}
            onColor={selection.setColor}
            onSave={selection.saveNote}
            onClose={selection.closeSelection}
          />
        )}
        {SnapshotPreview && snapshots.preview && (
          <SnapshotPreview
            draft={snapshots.preview}
            rendering={snapshots.rendering}
            dpi={snapshots.dpi}
            onDpi={snapshots.chooseDpi}
            notify={showToast}
            onClose={snapshots.closePreview}
          />
        )}
    </>
  );
}
