// The application with the word book for the browser end-to-end runs: the shell with the real
// store, import, library and reader, where every selection in the reader goes straight to the
// word action, mounting the add-word dialog with the props the shell gives it.
import "../../core/i18n/i18n";
import "../../library/pdf/engine";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { create } from "zustand";
import { translator } from "../../core/i18n/i18n";
import { App } from "../../core/shell/App";
import { showToast } from "../../core/shell/shellState";
import type { ReaderViewProps, ShellSlots } from "../../core/shell/slots";
import { setLanguageSwitcher, useAppStore } from "../../core/store";
import "../../core/theme/styles/index.css";
import "../../core/shell/shell.css";
import { ShellReaderView } from "../../desktop/readerSlot";
import { AddWordDialog } from "../../habits/words/AddWordDialog";
import { WordBookDialog } from "../../habits/words/WordBookDialog";
import { wordsSlot } from "../../habits/words/wordsSlot";
import { importSlot } from "../../library/import";
import { LibraryPanel } from "../../library/LibraryPanel";

interface WordSelection {
  page: number;
  text: string;
  context: string;
}

const useWordSelection = create<{ selection: WordSelection | null }>()(() => ({ selection: null }));

function SelectingReader(props: ReaderViewProps) {
  const onSelect = (page: number, text: string) => {
    const selection = document.getSelection();
    const range = selection && selection.rangeCount > 0 ? selection.getRangeAt(0) : null;
    useWordSelection.setState({ selection: { page, text, context: wordsSlot.sentenceContext(range, text) } });
  };
  return <ShellReaderView {...props} onSelect={onSelect} />;
}

function closeSelection() {
  useWordSelection.setState({ selection: null });
  document.getSelection()?.removeAllRanges();
}

function WordAction() {
  const selection = useWordSelection((state) => state.selection);
  const book = useAppStore((state) => state.books.find((b) => b.id === state.activeId));
  if (!selection || !book) return null;
  return (
    <AddWordDialog
      text={selection.text}
      context={selection.context}
      bookTitle={book.title}
      page={selection.page}
      notify={showToast}
      onClose={closeSelection}
    />
  );
}

const slots: ShellSlots = { import: importSlot, LibraryPanel, ReaderView: SelectingReader, words: wordsSlot, WordBookDialog };

setLanguageSwitcher((language) => translator.changeLanguage(language));
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App slots={slots} />
    <WordAction />
  </StrictMode>,
);
