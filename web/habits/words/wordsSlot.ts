// What the shell's selection menu needs of the word book.
import type { WordsSlot } from "../../core/shell/slots";
import { sentenceContext } from "./sentenceContext";

export const wordsSlot: WordsSlot = { sentenceContext };
