// The reader's words in the place of a book's picture that is not drawn, by why it is not: they
// reach the page as custom properties of the stage, since the pages' markup is the book's and is
// made once, whatever the interface's language.
import type { CSSProperties } from "react";
import { useTranslation } from "react-i18next";

// A CSS string of the text: quotes, backslashes and line ends written as escapes.
export function cssString(text: string): string {
  return `"${text.replace(/["\\\n\r]/g, (c) => `\\${c.charCodeAt(0).toString(16)} `)}"`;
}

export function useRefusedPictureTexts(): CSSProperties {
  const { t } = useTranslation();
  return {
    "--picture-not-listed": cssString(t("pictureNotListed")),
    "--picture-format-unshown": cssString(t("pictureFormatUnshown")),
  } as CSSProperties;
}
