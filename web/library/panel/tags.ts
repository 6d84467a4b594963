// Tags as the book dialog edits them: one text, split at commas and Arabic commas.
const tagSeparator = /[,\u060C]/;

export function parseTags(text: string): string[] {
  return text
    .split(tagSeparator)
    .map((tag) => tag.trim())
    .filter((tag) => tag !== "");
}

export function formatTags(tags: readonly string[]): string {
  return tags.join(", ");
}
