// The flow of a text selection through the shell: the page reports it, the menu offers its
// actions, and a note, a copy, a quote design or a word book entry comes of it. The state lives
// in `App`; the menu and the dialogs come through the slots.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { makeAnnotation, type Design, type HighlightColor, type PageRect } from "../records";
import { useAppStore } from "../store";
import { clearDocumentSelection, copyText, freshNote, openedSelection, type PendingNote, type SelectionState } from "./selection";
import { showToast } from "./shellState";
import type { SelectionAction, ShellSlots } from "./slots";

export interface SelectionFlowOptions {
  slots: ShellSlots;
  activeId: string | null;
  /** A design was made from the selection and stored: the shell offers to open it. */
  onDesignAdded(design: Design): void;
}

export interface SelectionFlow {
  selection: SelectionState | null;
  pending: PendingNote;
  /** The buttons the menu offers: a design needs the designs slot, a word the word book's dialog. */
  actions: readonly SelectionAction[];
  openSelectionMenu(page: number, text: string, rects: PageRect[], surrounding?: string): void;
  /** Clears the state and the document's selection. */
  closeSelection(): void;
  /** Clears the state and leaves the document's selection, so it can still be copied by hand. */
  forgetSelection(): void;
  runSelectionAction(action: SelectionAction): void;
  setNote(note: string): void;
  setColor(color: HighlightColor): void;
  /** Appends the selection with the pending note to the active book's annotations. */
  saveNote(): void;
}

export function useSelectionFlow({ slots, activeId, onDesignAdded }: SelectionFlowOptions): SelectionFlow {
  const [selection, setSelection] = useState<SelectionState | null>(null);
  const [pending, setPending] = useState<PendingNote>(freshNote);
  // Handlers read the latest values, so that they stay stable for the pages.
  const latest = useRef({ selection, pending, slots, activeId, onDesignAdded });
  latest.current = { selection, pending, slots, activeId, onDesignAdded };

  const activeBook = () => {
    const { activeId: id } = latest.current;
    return id === null ? undefined : useAppStore.getState().books.find((book) => book.id === id);
  };

  const openSelectionMenu = useCallback((page: number, text: string, rects: PageRect[], surrounding?: string) => {
    setSelection(openedSelection(page, text, rects, latest.current.slots.words, surrounding));
    setPending(freshNote);
  }, []);

  const closeSelection = useCallback(() => {
    setSelection(null);
    clearDocumentSelection();
  }, []);

  const forgetSelection = useCallback(() => setSelection(null), []);

  // A selection belongs to the book it was made in.
  useEffect(() => setSelection(null), [activeId]);

  const runSelectionAction = useCallback(
    (action: SelectionAction) => {
      const current = latest.current.selection;
      const book = activeBook();
      if (!current || !book) return;
      const { slots: shellSlots } = latest.current;
      switch (action) {
        case "save":
          setSelection({ ...current, mode: "note" });
          break;
        case "copy":
          void copyText(current.text)
            .then(
              () => showToast("textCopied"),
              () => showToast("clipboardError", true),
            )
            .finally(closeSelection);
          break;
        case "design": {
          if (!shellSlots.designs) return;
          const design = shellSlots.designs.makeDesign(current.text, book.title, book.author);
          const saving = useAppStore.getState().saveDesign(design);
          closeSelection();
          void saving.then((saved) => {
            if (!saved) showToast("storageError", true);
            else if (shellSlots.DesignAddedDialog) latest.current.onDesignAdded(design);
            else showToast("designSaved");
          });
          break;
        }
        case "word":
          if (shellSlots.AddWordDialog) setSelection({ ...current, mode: "word" });
          break;
      }
    },
    [closeSelection],
  );

  const saveNote = useCallback(() => {
    const { selection: current, pending: note } = latest.current;
    const book = activeBook();
    if (!current || !book) return;
    const annotation = makeAnnotation({ page: current.page, text: current.text, rects: current.rects, note: note.note, color: note.color });
    useAppStore.getState().updateBook(book.id, { annotations: [...book.annotations, annotation] });
    closeSelection();
  }, [closeSelection]);

  const setNote = useCallback((note: string) => setPending((current) => ({ ...current, note })), []);
  const setColor = useCallback((color: HighlightColor) => setPending((current) => ({ ...current, color })), []);

  const hasDesigns = slots.designs !== undefined;
  const hasWordBook = slots.AddWordDialog !== undefined;
  const actions = useMemo(() => {
    const offered: SelectionAction[] = ["save", "copy"];
    if (hasDesigns) offered.push("design");
    if (hasWordBook) offered.push("word");
    return offered;
  }, [hasDesigns, hasWordBook]);

  return { selection, pending, actions, openSelectionMenu, closeSelection, forgetSelection, runSelectionAction, setNote, setColor, saveNote };
}
