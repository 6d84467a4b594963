// The window of the library's virtual list: which books are built for a scroll position, from
// fixed row heights so that every position is computed and nothing is measured.
export interface ListLayout {
  rowHeight: number;
  booksPerRow: number;
  cardHeight: number;
  overscanRows: number;
}

export const listLayout: ListLayout = { rowHeight: 124, booksPerRow: 1, cardHeight: 116, overscanRows: 3 };
export const gridLayout: ListLayout = { rowHeight: 230, booksPerRow: 2, cardHeight: 222, overscanRows: 3 };

export const initialViewportHeight = 600;

export function listLayoutFor(grid: boolean): ListLayout {
  return grid ? gridLayout : listLayout;
}

export interface VirtualWindow {
  rows: number;
  firstRow: number;
  endRow: number;
  // Indexes into the shown books: start included, end excluded.
  start: number;
  end: number;
  // Top of the built block inside the spacer, and the spacer's height, in px.
  offsetTop: number;
  totalHeight: number;
}

export function virtualWindow(
  count: number,
  scrollTop: number,
  viewportHeight: number,
  layout: ListLayout,
): VirtualWindow {
  const { rowHeight, booksPerRow, overscanRows } = layout;
  const rows = Math.ceil(Math.max(0, count) / booksPerRow);
  const top = Math.max(0, scrollTop);
  const height = Math.max(0, viewportHeight);
  const endRow = Math.min(rows, Math.ceil((top + height) / rowHeight) + overscanRows);
  // A scroll position left over from a longer list must not put the first row past the end.
  const firstRow = Math.min(endRow, Math.max(0, Math.floor(top / rowHeight) - overscanRows));
  return {
    rows,
    firstRow,
    endRow,
    start: firstRow * booksPerRow,
    end: Math.min(count, endRow * booksPerRow),
    offsetTop: firstRow * rowHeight,
    totalHeight: rows * rowHeight,
  };
}
