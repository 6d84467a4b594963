// Files dragged onto the window: a depth counter over nested drag enters and leaves decides when
// the drop overlay shows; drags without files (selected text, links) leave it alone.

export function carriesFiles(transfer: Pick<DataTransfer, "types"> | null | undefined): boolean {
  return !!transfer && Array.from(transfer.types ?? []).includes("Files");
}

export interface DropTracker {
  enter(): boolean;
  leave(): boolean;
  drop(): boolean;
}

/** Counts nested enters and leaves; each method answers whether the overlay should show. */
export function createDropTracker(): DropTracker {
  let depth = 0;
  return {
    enter: () => {
      depth += 1;
      return true;
    },
    leave: () => {
      depth -= 1;
      if (depth <= 0) depth = 0;
      return depth > 0;
    },
    drop: () => {
      depth = 0;
      return false;
    },
  };
}
