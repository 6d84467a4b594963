// The reader as the shell mounts it: the shell's reader props handed to the reader view, with the
// flows the shell does not offer yet (snapshots) left silent.
import type { ReaderViewProps as ShellReaderProps } from "../core/shell/slots";
import type { BookStyles, OutlineEntry } from "../library/conversion/documentTypes";
import type { PdfDocument } from "../library/pdf/engine";
import { ReaderView, type ReaderViewProps } from "../reader/ReaderView";

type ShellExtras = Partial<Pick<ReaderViewProps, "onCapture" | "onSelect">>;

const ignore = () => {};

export function ShellReaderView(props: ShellReaderProps & ShellExtras) {
  return (
    <ReaderView
      {...props}
      pdf={(props.pdf as PdfDocument | undefined) ?? null}
      outline={props.outline as OutlineEntry[]}
      bookStyles={props.bookStyles as BookStyles | undefined}
      onCapture={props.onCapture ?? ignore}
      onSelect={props.onSelect ?? ignore}
    />
  );
}
