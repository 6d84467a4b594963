// Writes the books rebuilt from the W3C EPUB 3 suite into a folder, each as <name>.epub, with
// suite.json beside them: each book's name and the facts of a pass.
// Usage: node tools/make-suite-epubs.mjs FOLDER
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { readerFactsScript, suiteBooks, suiteEpub } from "./suite-epubs/books.mjs";

const folder = process.argv[2];
if (!folder) {
  console.error("usage: node tools/make-suite-epubs.mjs FOLDER");
  process.exit(2);
}
mkdirSync(folder, { recursive: true });
for (const book of suiteBooks) writeFileSync(path.join(folder, `${book.name}.epub`), await suiteEpub(book));
writeFileSync(path.join(folder, "suite.json"), JSON.stringify({ readerFacts: readerFactsScript, books: suiteBooks.map(({ name, expect }) => ({ name, expect })) }, null, 1));
console.log(`${suiteBooks.length} books in ${folder}`);
