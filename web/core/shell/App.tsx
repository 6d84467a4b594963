// The root component: lays out the window, holds the unstored interface state, runs the
// application-wide effects in order and mounts the panels and dialogs that the slots supply.
import { X } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, type DragEvent } from "react";
import { isDesktopHost } from "../framework";
import { onDesktopHost } from "../hostPath";
import { pendingWrites, useAppStore } from "../store";
import { AppHeader } from "./AppHeader";
import { applyAppearance } from "./appearance";
import { BusyPill } from "./BusyPill";
import { closeHookPlacement, handleCloseRequest } from "./closeRequest";
import { loadHostWindow } from "./hostWindow";
import { DropOverlay } from "./DropOverlay";
import { useKeyboardShortcuts } from "./keyboardShortcuts";
import { carriesFiles, createDropTracker } from "./fileDrop";
import { openFilePicker, openRestorePicker, registerFilePickers, takeChosenFiles } from "./filePickers";
import { InterfaceHold } from "./InterfaceHold";
import { LoadingPanel } from "./LoadingPanel";
import { startReadingClock } from "./readingClock";
import { useSelectionFlow } from "./selectionFlow";
import { showToast, usePasswordPrompt } from "./shellState";
import { useSnapshotFlow } from "./snapshotFlow";
import type { Book, Design } from "../records";
import type { Achievement, LoadedBookDocument, ReminderMessage, ShellSlots, TimerPhase } from "./slots";
import { StatusBar } from "./StatusBar";
import { Toast } from "./Toast";
import { AboveDialogs } from "./topLayer";
import { useT } from "./translate";
import { WelcomeScreen } from "./WelcomeScreen";

type DialogFlag = "about" | "settings" | "statistics" | "designs" | "wordBook" | "focusTimer";

/** The library's load, begun before the first render so that its answer can come with the first paint. */
export interface ShellStart {
  closeHook: ReturnType<typeof closeHookPlacement>;
}

export interface AppProps {
  slots?: ShellSlots;
  /** Without it, the load begins with the first layout. */
  start?: ShellStart;
}

/** Asks the store for the library now; the records still apply only once the close hook is placed. */
export function startLoading(): ShellStart {
  const closeHook = closeHookPlacement();
  void useAppStore
    .getState()
    .initialize(closeHook.placed)
    .catch(() => showToast("storageError", true));
  return { closeHook };
}

const noDialogs: Record<DialogFlag, boolean> = {
  about: false,
  settings: false,
  statistics: false,
  designs: false,
  wordBook: false,
  focusTimer: false,
};

export function App({ slots = {}, start }: AppProps) {
  const t = useT();
  const ready = useAppStore((state) => state.ready);
  const activeId = useAppStore((state) => state.activeId);
  const activeBook = useAppStore((state) => state.books.find((book) => book.id === state.activeId));
  const language = useAppStore((state) => state.preferences.language);
  const theme = useAppStore((state) => state.preferences.theme);
  const reducedMotion = useAppStore((state) => state.preferences.reducedMotion);
  const trayChoice = useAppStore((state) => state.preferences.tray === true);
  const setActive = useAppStore((state) => state.setActive);
  const passwordPrompt = usePasswordPrompt((state) => state.prompt);

  const [loaded, setLoaded] = useState<LoadedBookDocument | null>(null);
  const [libraryVisible, setLibraryVisible] = useState(true);
  const [focusMode, setFocusMode] = useState(false);
  const [showSearch, setShowSearch] = useState(false);
  const [area, setArea] = useState(false);
  const [dialogs, setDialogs] = useState(noDialogs);
  const [dropping, setDropping] = useState(false);
  const [editedBook, setEditedBook] = useState<Book | null>(null);
  const [addingShelf, setAddingShelf] = useState(false);
  const [bookToRemove, setBookToRemove] = useState<Book | null>(null);
  const [designerDesign, setDesignerDesign] = useState<Design | null>(null);
  const [reminderMessage, setReminderMessage] = useState<ReminderMessage | null>(null);
  const [celebrated, setCelebrated] = useState<Achievement | null>(null);
  const [addedDesign, setAddedDesign] = useState<Design | null>(null);
  const selection = useSelectionFlow({ slots, activeId, onDesignAdded: setAddedDesign });

  const importInput = useRef<HTMLInputElement>(null);
  const restoreInput = useRef<HTMLInputElement>(null);
  const libraryButton = useRef<HTMLButtonElement>(null);
  const dropTracker = useRef(createDropTracker());
  const loadStarted = useRef(false);
  // The library loads once the close-request hook is in place (or could not be placed), so a close
  // once the library shows always flushes first and honours the tray. Never changes.
  const [closeHook] = useState(() => start?.closeHook ?? closeHookPlacement());
  const slotsRef = useRef(slots);
  slotsRef.current = slots;
  const snapshots = useSnapshotFlow({
    slot: slots.snapshots,
    pdf: loaded?.bookId === activeId ? loaded?.pdf : undefined,
    bookId: activeId,
    onCaptured: () => setArea(false),
  });

  const open = (flag: DialogFlag) => setDialogs((current) => ({ ...current, [flag]: true }));
  const close = (flag: DialogFlag) => setDialogs((current) => ({ ...current, [flag]: false }));
  const importFiles = (files: File[]) => {
    if (files.length > 0) void slotsRef.current.import?.importFiles(files);
  };

  // 1. load: the reads go out before the first paint; the records apply once the hook is placed
  useLayoutEffect(() => {
    if (loadStarted.current || start) return;
    loadStarted.current = true;
    void useAppStore
      .getState()
      .initialize(closeHook.placed)
      .catch(() => showToast("storageError", true));
  }, [closeHook, start]);

  // 2. appearance
  useEffect(
    () => applyAppearance({ language, theme, reducedMotion }, t("appTitle")),
    [language, theme, reducedMotion, t],
  );

  // 3. reading clock, event flushes and, inside the desktop host, the close request
  useEffect(() => {
    const stopClock = startReadingClock({ store: useAppStore.getState });
    let stopped = false;
    let removeCloseHandler: (() => void) | undefined;
    const loadWindow = slotsRef.current.loadCurrentWindow ?? loadHostWindow;
    if (isDesktopHost) {
      void loadWindow()
        .then((window) =>
          window.onCloseRequested((event) =>
            handleCloseRequest(event, {
              flush: () => useAppStore.getState().flush(),
              unsaved: () => {
                const pending = pendingWrites();
                return pending.statsDirty || pending.dirtyBookIds.length > 0 || pending.unsavedSettings.length > 0;
              },
              // Hidden only while an icon is there to bring it back; otherwise closing ends the program.
              trayEnabled: () =>
                useAppStore.getState().preferences.tray === true && (slotsRef.current.tray?.iconInPlace() ?? false),
              window,
              onFailure: () => showToast("storageError", true),
            }),
          ),
        )
        .then((remove) => {
          if (stopped) return remove();
          removeCloseHandler = remove;
          closeHook.settle();
        })
        .catch(() => closeHook.settle());
    } else {
      closeHook.settle();
    }
    return () => {
      stopped = true;
      stopClock();
      removeCloseHandler?.();
    };
  }, [closeHook]);

  // 4. reminders: a check at once and every 20 s, restarted on a language change
  useEffect(
    () =>
      slotsRef.current.reminders?.runReminderCheck(() => {
        const message = slotsRef.current.reminders?.fireReminder();
        if (message) setReminderMessage(message);
      }),
    [language],
  );

  // 5. achievements: from when the store is ready, each one celebrated once
  useEffect(() => slotsRef.current.watchAchievements?.(useAppStore, setCelebrated), []);

  // 6. tray
  useEffect(() => {
    if (!ready || !isDesktopHost) return;
    slotsRef.current.tray?.sync({
      tray: trayChoice,
      open: t("trayOpen"),
      quit: t("trayQuit"),
      tooltip: t("appTitle"),
      flush: () => useAppStore.getState().flush(),
    });
  }, [ready, trayChoice, t]);

  // 7. open the active book
  useEffect(() => {
    setArea(false);
    setShowSearch(false);
    setLoaded(null);
    const book = activeId === null ? undefined : useAppStore.getState().books.find((b) => b.id === activeId);
    const opener = slotsRef.current.import;
    if (!book || !opener) return;
    let superseded = false;
    const release = opener.openActiveBook({
      book,
      loaded: (document) => {
        if (!superseded && document.bookId === book.id) setLoaded(document);
      },
      superseded: () => superseded,
    });
    return () => {
      superseded = true;
      release?.();
    };
  }, [activeId]);

  // 8. keyboard
  useKeyboardShortcuts(slots.shortcuts, {
    activePdf: () => loaded?.bookId === activeId && loaded?.pdf !== undefined,
    openFilePicker,
    openSearch: () => setShowSearch(true),
    toggleLibrary: () => setLibraryVisible((visible) => !visible),
    openSettings: () => open("settings"),
    areaOn: () => setArea(true),
    capture: (page) => snapshots.captureSnapshot(page),
    escape: () => {
      setArea(false);
      setShowSearch(false);
      setFocusMode(false);
    },
  });

  useEffect(() => {
    registerFilePickers({ importInput: importInput.current, restoreInput: restoreInput.current });
    return () => registerFilePickers({ importInput: null, restoreInput: null });
  }, []);

  const onDragEnter = (event: DragEvent) => {
    if (!carriesFiles(event.dataTransfer)) return;
    event.preventDefault();
    setDropping(dropTracker.current.enter());
  };
  const onDragOver = (event: DragEvent) => {
    if (carriesFiles(event.dataTransfer)) event.preventDefault();
  };
  const onDragLeave = (event: DragEvent) => {
    if (!carriesFiles(event.dataTransfer)) return;
    setDropping(dropTracker.current.leave());
  };
  // Only file drops are the shell's: text dropped into a field inside the page stays the field's.
  const onDrop = (event: DragEvent) => {
    if (!carriesFiles(event.dataTransfer)) return;
    event.preventDefault();
    setDropping(dropTracker.current.drop());
    importFiles(Array.from(event.dataTransfer?.files ?? []));
  };

  const leaveToWelcome = () => {
    setActive(null);
    setFocusMode(false);
  };
  const retryOpen = () => {
    const id = activeId;
    setActive(null);
    setTimeout(() => setActive(id), 0);
  };
  const phaseEnded = (phase: TimerPhase) => {
    const key = phase === "work" ? "timerWorkDone" : "timerRestDone";
    showToast(key);
    slotsRef.current.announcePhaseEnd?.(t("focusTimer"), t(key));
  };
  const fireReminder = () => {
    const message = slotsRef.current.reminders?.fireReminder();
    if (message) setReminderMessage(message);
  };
  const hideLibrary = () => {
    setLibraryVisible(false);
    libraryButton.current?.focus();
  };

  const {
    LibraryPanel,
    ReaderView,
    PasswordDialog,
    AboutDialog,
    SettingsDialog,
    StatisticsDialog,
    CelebrationBanner,
    DesignsDialog,
    DesignerDialog,
    DesignAddedDialog,
    AddWordDialog,
    SelectionMenu,
    NoteDialog,
    WordBookDialog,
    FocusTimer,
    UpdatePrompt,
    EditBookDialog,
    AddShelfDialog,
    RemoveBookDialog,
    SnapshotPreview,
  } = slots;
  const ReminderBanner = slots.reminders?.ReminderBanner;
  const documentLoaded =
    loaded !== null &&
    activeBook !== undefined &&
    loaded.bookId === activeBook.id &&
    (loaded.pdf !== undefined || (loaded.textPages?.length ?? 0) > 0);

  let mainContent;
  if (activeBook && documentLoaded && ReaderView) {
    mainContent = (
      <ReaderView
        key={activeBook.id}
        book={activeBook}
        pdf={loaded.pdf ?? null}
        textPages={loaded.textPages ?? []}
        outline={loaded.outline ?? []}
        pageDirection={loaded.pageDirection}
        bookStyles={loaded.bookStyles}
        area={area}
        showSearch={showSearch}
        onSearch={setShowSearch}
        onArea={setArea}
        onSelect={selection.openSelectionMenu}
        onQuote={
          slots.designs && DesignerDialog
            ? (text) => setDesignerDesign(slots.designs!.makeDesign(text, activeBook.title, activeBook.author))
            : undefined
        }
        onFocus={() => setFocusMode((on) => !on)}
        onTimer={() => open("focusTimer")}
        onCapture={slots.snapshots ? snapshots.captureSnapshot : undefined}
      />
    );
  } else if (activeId !== null) {
    mainContent = <LoadingPanel onRetry={retryOpen} />;
  } else {
    mainContent = (
      <WelcomeScreen
        onChoose={openFilePicker}
        onSample={slots.import ? () => void slots.import?.importSample() : undefined}
        onLanguage={SettingsDialog ? () => open("settings") : undefined}
        habits={slots.habits}
      />
    );
  }

  return (
    <div
      className={focusMode ? "app focus-mode" : "app"}
      onDragEnter={onDragEnter}
      onDragOver={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
    >
      <input
        ref={importInput}
        type="file"
        multiple
        hidden
        accept={slots.import?.acceptedFileTypes}
        aria-label={t("choosePdf")}
        onChange={(event) => importFiles(takeChosenFiles(event.currentTarget))}
      />
      <input
        ref={restoreInput}
        type="file"
        hidden
        accept=".json,application/json"
        aria-label={t("restore")}
        onChange={(event) => {
          const [file] = takeChosenFiles(event.currentTarget);
          if (!file) return;
          close("settings");
          void slotsRef.current.runRestore?.(file);
        }}
      />

      {!focusMode && (
        <AppHeader
          onBrand={leaveToWelcome}
          onDesigns={DesignsDialog ? () => open("designs") : undefined}
          onWordBook={WordBookDialog ? () => open("wordBook") : undefined}
          onStatistics={StatisticsDialog ? () => open("statistics") : undefined}
          onSettings={SettingsDialog ? () => open("settings") : undefined}
          onAbout={AboutDialog ? () => open("about") : undefined}
          library={
            LibraryPanel
              ? { visible: libraryVisible, onToggle: () => setLibraryVisible((v) => !v), buttonRef: libraryButton }
              : undefined
          }
        />
      )}

      <main className="workspace">
        {LibraryPanel && libraryVisible && !focusMode && (
          <LibraryPanel
            onHide={hideLibrary}
            onAdd={openFilePicker}
            onEdit={(book) => setEditedBook({ ...book })}
            onOpen={(id) => setActive(id)}
            onAddShelf={() => setAddingShelf(true)}
          />
        )}
        <div className="main-panel">{mainContent}</div>
      </main>

      {!focusMode && (
        <StatusBar habits={slots.habits} onStatistics={StatisticsDialog ? () => open("statistics") : undefined} />
      )}

      {dropping && <DropOverlay />}
      <BusyPill />
      <InterfaceHold />
      <AboveDialogs>
        <Toast />
      </AboveDialogs>

      {/* The update notice, the reminder banner and the exit button share a corner, stacked. */}
      <div className="corner-stack">
        {UpdatePrompt && <UpdatePrompt ready={ready} />}
        {ReminderBanner && reminderMessage && (
          <AboveDialogs frame="corner-stack">
            <ReminderBanner
              message={reminderMessage}
              onStart={() => {
                setReminderMessage(null);
                slots.reminders?.startReading(() => setFocusMode(false));
              }}
              onSnooze={() => {
                slots.reminders?.snooze();
                setReminderMessage(null);
              }}
              onClose={() => setReminderMessage(null)}
            />
          </AboveDialogs>
        )}
        {focusMode && (
          <button type="button" className="exit-focus" aria-label={t("exitFocus")} title={t("exitFocus")} onClick={() => setFocusMode(false)}>
            <X size={18} aria-hidden="true" />
            <span>{t("exitFocus")}</span>
          </button>
        )}
      </div>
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
          onCancel={() => passwordPrompt.reject(new Error("CANCELED"))}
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
    </div>
  );
}
