// Stores a restored book file. Inside the desktop host the host restores a book of a file it read
// itself from the text's byte range; a text the page holds goes over in pieces of its Base64 text.
// Either way the host decodes, appends to "<id>.pending" and renames only once the book is whole and
// passes its format's check, so no side holds more than one piece; in a browser the decoded file
// is stored as one value.
import { invokeCommand } from "../../core/framework";
import { onDesktopHost } from "../../core/hostPath";
import type { BookFormat } from "../../core/records";
import type { StorageClient } from "../../core/storageClient";
import { decodedLength } from "./base64";
import type { BackupFileText } from "./fileText";

const EQUALS = 0x3d;

export type SaveBookFile = (id: string, text: BackupFileText, format: BookFormat) => Promise<void>;

/**
 * Sends the Base64 text to the host in pieces, undecoded: the host decodes each one, so the page
 * only reads the chosen file. Offsets count decoded bytes.
 */
export async function saveTextInPieces(id: string, pieces: AsyncIterable<Uint8Array>, format: BookFormat): Promise<void> {
  let offset = 0;
  let sent = false;
  for await (const text of pieces) {
    await invokeCommand("file_put_base64_piece", { id, offset, text });
    let padding = 0;
    while (padding < 2 && padding < text.length && text[text.length - 1 - padding] === EQUALS) padding += 1;
    offset += decodedLength(text.length, padding);
    sent = true;
  }
  if (!sent) await invokeCommand("file_put_piece", { id, offset, data: new Uint8Array(0) });
  await invokeCommand("file_put_finish", { id, size: offset, format });
}

export function bookFileSaver(storage: Pick<StorageClient, "saveFile">): SaveBookFile {
  return async (id, text, format) => {
    if (onDesktopHost() && text.inHostFile) {
      const { path, start, end } = text.inHostFile;
      await invokeCommand("restore_backup_book", { path, id, start, end, format });
      return;
    }
    if (onDesktopHost()) return saveTextInPieces(id, text.textPieces(), format);
    await storage.saveFile(id, await text.bytes(), format);
  };
}
