// Stores a restored book file. Inside the desktop host the book goes over in pieces, appended to
// "<id>.pending" and renamed only once it is whole and passes its format's check, so no side holds
// more than one piece; in a browser the decoded file is stored as one value.
import { invokeCommand } from "../../core/framework";
import { onDesktopHost } from "../../core/hostPath";
import type { BookFormat } from "../../core/records";
import type { StorageClient } from "../../core/storageClient";
import type { BackupFileText } from "./fileText";

export type SaveBookFile = (id: string, text: BackupFileText, format: BookFormat) => Promise<void>;

/** Sends the pieces to the host in order; the host checks that each one lands where the last ended. */
export async function saveInPieces(id: string, pieces: AsyncIterable<Uint8Array>, format: BookFormat): Promise<void> {
  let offset = 0;
  for await (const data of pieces) {
    await invokeCommand("file_put_piece", { id, offset, data });
    offset += data.length;
  }
  // A book without bytes still needs its (empty) pending file.
  if (offset === 0) await invokeCommand("file_put_piece", { id, offset, data: new Uint8Array(0) });
  await invokeCommand("file_put_finish", { id, size: offset, format });
}

export function bookFileSaver(storage: Pick<StorageClient, "saveFile">): SaveBookFile {
  return async (id, text, format) => {
    if (onDesktopHost()) return saveInPieces(id, text.pieces(), format);
    await storage.saveFile(id, await text.bytes(), format);
  };
}
