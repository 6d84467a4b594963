// The suggested name of an exported notes file: the book's title made safe for a file name.

/** Longest title part of the name, in characters, before "-notes." and the extension. */
export const notesTitleLimit = 150;

// Characters that file systems refuse in a name, and control characters.
const unsafe = /[<>:"/\\|?*\p{Cc}]/gu;

// The longest start of the text of at most `limit` code points that ends between two user-visible
// characters, so that no letter loses its marks and no pair of surrogates is split.
function cutAtCharacter(text: string, limit: number): string {
  if (Array.from(text).length <= limit) return text;
  let kept = "";
  let count = 0;
  const parts =
    typeof Intl.Segmenter === "function"
      ? Array.from(new Intl.Segmenter(undefined, { granularity: "grapheme" }).segment(text), (part) => part.segment)
      : Array.from(text);
  for (const part of parts) {
    const size = Array.from(part).length;
    if (count + size > limit) break;
    kept += part;
    count += size;
  }
  return kept;
}

export function notesFileName(book: { title: string }, extension: "md" | "docx"): string {
  return `${cutAtCharacter(book.title.replace(unsafe, "_"), notesTitleLimit)}-notes.${extension}`;
}
