// The root component: lays out the window, holds the unstored interface state, runs the
// application-wide effects in order and mounts the panels and dialogs that the slots supply.
import { X } from "lucide-react";
import { useEffect, useRef, useState, type DragEvent } from "react";
import { useAppStore } from "../store";
import { AppHeader } from "./AppHeader";
import { BusyPill } from "./BusyPill";
import { DropOverlay } from "./DropOverlay";
import { useKeyboardShortcuts } from "./keyboardShortcuts";
import { carriesFiles, createDropTracker } from "./fileDrop";
import { openFilePicker, registerFilePickers, takeChosenFiles } from "./filePickers";
import { InterfaceHold } from "./InterfaceHold";
import { LoadingPanel } from "./LoadingPanel";
import { useSelectionFlow } from "./selectionFlow";
import { ShellDialogs, useShellDialogs } from "./ShellDialogs";
import { useShellStartup, type ShellStart } from "./shellStartup";
import { useSnapshotFlow } from "./snapshotFlow";
import type { LoadedBookDocument, ReminderMessage, ShellSlots } from "./slots";
import { StatusBar } from "./StatusBar";
import { Toast } from "./Toast";
import { AboveDialogs } from "./topLayer";
import { useT } from "./translate";
import { WelcomeScreen } from "./WelcomeScreen";

export { startLoading, type ShellStart } from "./shellStartup";

export interface AppProps {
  slots?: ShellSlots;
  /** Without it, the load begins with the first layout. */
  start?: ShellStart;
}

export function App({ slots = {}, start }: AppProps) {
  const t = useT();
  const ready = useAppStore((state) => state.ready);
  const activeId = useAppStore((state) => state.activeId);
  const activeBook = useAppStore((state) => state.books.find((book) => book.id === state.activeId));
  const setActive = useAppStore((state) => state.setActive);

  const [loaded, setLoaded] = useState<LoadedBookDocument | null>(null);
  const [libraryVisible, setLibraryVisible] = useState(true);
  const [focusMode, setFocusMode] = useState(false);
  const [showSearch, setShowSearch] = useState(false);
  const [area, setArea] = useState(false);
  const [dropping, setDropping] = useState(false);
  const [reminderMessage, setReminderMessage] = useState<ReminderMessage | null>(null);
  const dialogState = useShellDialogs();
  const { open, close, setDesignerDesign, setEditedBook, setAddingShelf, setAddedDesign, setCelebrated } = dialogState;
  const selection = useSelectionFlow({ slots, activeId, onDesignAdded: setAddedDesign });

  const importInput = useRef<HTMLInputElement>(null);
  const restoreInput = useRef<HTMLInputElement>(null);
  const libraryButton = useRef<HTMLButtonElement>(null);
  const dropTracker = useRef(createDropTracker());
  const slotsRef = useRef(slots);
  slotsRef.current = slots;
  const snapshots = useSnapshotFlow({
    slot: slots.snapshots,
    pdf: loaded?.bookId === activeId ? loaded?.pdf : undefined,
    bookId: activeId,
    onCaptured: () => setArea(false),
  });

  const importFiles = (files: File[]) => {
    if (files.length > 0) void slotsRef.current.import?.importFiles(files);
  };

  // 1-6. load, appearance, reading clock and close request, reminders, achievements, tray
  useShellStartup({ start, slotsRef, onReminder: setReminderMessage, onCelebrate: setCelebrated });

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
  const hideLibrary = () => {
    setLibraryVisible(false);
    libraryButton.current?.focus();
  };

  const { LibraryPanel, ReaderView, AboutDialog, SettingsDialog, StatisticsDialog, DesignsDialog, DesignerDialog, WordBookDialog, UpdatePrompt } = slots;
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
      <ShellDialogs
        {...{ slots, slotsRef, selection, snapshots, activeBook, loaded, setFocusMode }}
        state={dialogState}
        onReminder={setReminderMessage}
      />
    </div>
  );
}
