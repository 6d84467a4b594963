// The version of what conversion makes (pages, outline, page texts). A cache made by another
// version is rebuilt from the book file, so any change to the cut, the outline or the texts bumps it.

export const converterVersion = 1;
