// Importing books as a person would, in English: each kind of file gives its record or its exact
// toast, duplicates open the existing book, protected PDFs ask for their password, files dropped on
// the window, the sample book, and a converted book whose page count changed since it was stored.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { docxDocument, epubBook, pdfOfPages, protectedPdf, sha256, textFile } from "./lib/importFixtures.mjs";
import {
  assertNewBook,
  choose,
  dismissToast,
  drop,
  readLibrary,
  reload,
  startInEnglish,
  toast,
  waitForBook,
  waitForLibrary,
  waitForToast,
  waitUntilIdle,
} from "./lib/importing.mjs";

const texts = {
  unsupported: "Unsupported file. Varek opens PDF, EPUB, Word (.docx), Markdown (.md) and text (.txt) files.",
  empty: "This document has no readable text.",
  invalidPdf: "This file is not a readable PDF.",
  invalidDocument:
    "This document could not be read. It may be damaged or DRM-protected; old .doc files must be saved as .docx first.",
  duplicate: "This book is already in your library.",
  hint: "Enter the PDF password to open this book.",
  wrong: "The password is incorrect. Try again.",
};

const passwordDialog = "dialog.password-dialog";

async function answerPassword(t, password, expectedLine) {
  const dialog = t.page.locator(passwordDialog);
  await dialog.waitFor();
  assert.equal(await dialog.locator("h2").textContent(), "This book is password protected");
  assert.equal(await dialog.locator("p").textContent(), expectedLine);
  assert.equal(await t.page.locator(".busy-pill").count(), 0, "the busy pill hides while a password is asked for");
  assert.equal(await t.page.evaluate(() => document.activeElement?.getAttribute("type")), "password");
  assert.equal(await dialog.locator("input").inputValue(), "", "each question starts with an empty field");
  await dialog.locator("input").fill(password);
  await dialog.locator("input").press("Enter");
  await t.page.waitForFunction((selector) => !document.querySelector(selector), passwordDialog);
}

test("each kind of file imports with its record or shows its toast", async (t) => {
  await startInEnglish(t);
  const cases = [
    { name: "one.pdf", buffer: pdfOfPages(1, { Title: "  Padded Title  ", Author: " A. Writer " }), book: { title: "Padded Title", author: " A. Writer ", format: "pdf", pageCount: 1 } },
    { name: "Three Pages.PDF", buffer: pdfOfPages(3), book: { title: "Three Pages", author: "", format: "pdf", pageCount: 3 } },
    { name: "thousand.pdf", buffer: pdfOfPages(1000), book: { title: "thousand", author: "", format: "pdf", pageCount: 1000 } },
    { name: "download", buffer: pdfOfPages(2, { Title: "Nameless Download" }), book: { title: "Nameless Download", author: "", format: "pdf", pageCount: 2 } },
    { name: "rivers.epub", buffer: await epubBook(), book: { title: "Rivers of Ink", author: "Mira Sol", format: "epub", pageCount: 2 } },
    { name: "letter.docx", buffer: await docxDocument(), book: { title: "letter", author: "", format: "docx", pageCount: 1 } },
    { name: "notes.md", buffer: textFile("# Markdown Heading\n\nSome *notes* in Markdown."), book: { title: "Markdown Heading", author: "", format: "md", pageCount: 1 } },
    { name: "plain.txt", buffer: textFile("First paragraph.\r\n\r\n\r\nSecond paragraph."), book: { title: "plain", author: "", format: "txt", pageCount: 1 } },
    { name: "NOTES.TXT", buffer: textFile("Shouted notes."), book: { title: "NOTES", author: "", format: "txt", pageCount: 1 } },
    { name: "broken.pdf", buffer: textFile("this is not a PDF at all"), toast: texts.invalidPdf },
    { name: "disguised.txt", buffer: textFile("looks like %PDF-1.4 but is not one"), toast: texts.invalidPdf },
    { name: "fake.epub", buffer: textFile("not a zip archive"), toast: texts.unsupported },
    { name: "damaged.docx", buffer: Buffer.concat([Buffer.from("PK\x03\x04"), Buffer.alloc(64, 7)]), toast: texts.invalidDocument },
    { name: "old.doc", buffer: Buffer.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]), toast: texts.unsupported },
    { name: "empty.txt", buffer: Buffer.alloc(0), toast: texts.empty },
  ];
  for (const c of cases) {
    await dismissToast(t);
    const before = (await readLibrary(t)).books.length;
    await choose(t, [c]);
    if (c.book) {
      const record = await waitForBook(t, sha256(c.buffer));
      const library = await readLibrary(t);
      try {
        assertNewBook(library, record, c.buffer, c.book);
      } catch (error) {
        error.message = `${c.name}: ${error.message}`;
        throw error;
      }
      assert.equal(library.activeId, record.id, `${c.name} becomes the active book`);
      assert.equal(library.books.length, before + 1);
    } else {
      const shown = await waitForToast(t, c.toast);
      assert.deepEqual([shown.error, shown.role], [true, "alert"], c.name);
      await waitUntilIdle(t);
      assert.equal((await readLibrary(t)).books.length, before, `${c.name} adds no book`);
    }
  }
  const { books, files } = await readLibrary(t);
  // A converted book's kept pages sit beside its file, under "<id>.pages".
  const ids = new Set(books.map((book) => book.id));
  const keys = Object.keys(files);
  assert.deepEqual(keys.filter((key) => !ids.has(key.replace(/\.pages$/, ""))), [], "no stored file without its record");
  assert.equal(keys.filter((key) => !key.endsWith(".pages")).length, books.length, "one book file a record");
}, { timeout: 180_000 });

test("importing a book again opens the existing one with a notice, also for two copies in one batch", async (t) => {
  await startInEnglish(t);
  const first = { name: "first.pdf", buffer: pdfOfPages(1, { Title: "First" }) };
  const second = { name: "second.md", buffer: textFile("# Second") };
  await choose(t, [first, { name: "first copy.pdf", buffer: first.buffer }]);
  const shown = await waitForToast(t, texts.duplicate);
  assert.deepEqual([shown.error, shown.role], [false, "status"]);
  const firstBook = await waitForBook(t, sha256(first.buffer));
  assert.equal((await readLibrary(t)).books.length, 1, "two copies in one batch give one book");

  await dismissToast(t);
  await choose(t, [second]);
  const secondBook = await waitForBook(t, sha256(second.buffer));
  assert.equal((await readLibrary(t)).activeId, secondBook.id);

  await choose(t, [first]);
  await waitForToast(t, texts.duplicate);
  const library = await waitForLibrary(t, (l) => l.activeId === firstBook.id && l, "the existing book to become active");
  assert.equal(library.books.length, 2);
});

test("a protected PDF asks until the right password, and its opening needs no second question", async (t) => {
  await startInEnglish(t);
  const locked = protectedPdf("first");
  const three = { name: "three.pdf", buffer: pdfOfPages(3) };
  await choose(t, [locked, three]);
  await answerPassword(t, "not-it", texts.hint);
  await answerPassword(t, "still wrong", texts.wrong);
  await answerPassword(t, locked.password, texts.wrong);
  const lockedBook = await waitForBook(t, sha256(locked.buffer));
  assertNewBook(await readLibrary(t), lockedBook, locked.buffer, { title: locked.title, author: locked.author, format: "pdf", pageCount: locked.pages });
  await waitForBook(t, sha256(three.buffer));

  // Making it active again opens it with the password typed during the import.
  await choose(t, [locked]);
  await waitForToast(t, texts.duplicate);
  await waitForLibrary(t, (l) => l.activeId === lockedBook.id, "the protected book to become active");
  await waitUntilIdle(t);
  await t.page.waitForTimeout(500);
  assert.equal(await t.page.locator(passwordDialog).count(), 0);
  assert.equal((await toast(t)).text, texts.duplicate, "no error after the notice");

  // After a restart the password is asked for again; closing the question leaves the book active.
  await reload(t);
  await t.page.locator(passwordDialog).waitFor();
  await t.page.keyboard.press("Escape");
  await t.page.locator(".loading-reader button").waitFor();
  assert.equal(await toast(t), null);
  assert.equal((await readLibrary(t)).activeId, lockedBook.id);
  await t.page.locator(".loading-reader button").click();
  await answerPassword(t, locked.password, texts.hint);
  await waitUntilIdle(t);
  assert.equal(await toast(t), null);
});

test("closing the password question skips that file silently and imports the rest of the batch", async (t) => {
  await startInEnglish(t);
  const notes = { name: "after.md", buffer: textFile("# After the locked one") };
  await choose(t, [protectedPdf("first"), notes]);
  await t.page.locator(passwordDialog).waitFor();
  await t.page.locator(`${passwordDialog} .modal-heading button`).click();
  const book = await waitForBook(t, sha256(notes.buffer));
  await waitUntilIdle(t);
  const library = await readLibrary(t);
  assert.deepEqual(library.books.map((b) => b.title), ["After the locked one"]);
  assert.equal(library.activeId, book.id);
  assert.equal(await toast(t), null);
});

test("a second password question ends the first, and later imports still run", async (t) => {
  await startInEnglish(t);
  const first = protectedPdf("first");
  const second = protectedPdf("second");
  await choose(t, [first]);
  await answerPassword(t, first.password, texts.hint);
  const firstBook = await waitForBook(t, sha256(first.buffer));
  await waitUntilIdle(t);

  // After a restart the opening of the first book asks; a dropped protected file asks meanwhile.
  await reload(t);
  await t.page.locator(passwordDialog).waitFor();
  await t.page.evaluate(() => (document.querySelector("dialog.password-dialog").dataset.opening = "first"));
  await drop(t, [second]);
  // The import's question takes the one slot: a new dialog replaces the opening's.
  await t.page.waitForFunction(() => {
    const dialogs = document.querySelectorAll("dialog.password-dialog");
    return dialogs.length === 1 && !dialogs[0].dataset.opening;
  });
  await answerPassword(t, second.password, texts.hint);
  const secondBook = await waitForBook(t, sha256(second.buffer));
  assert.equal(secondBook.pageCount, second.pages);
  await waitUntilIdle(t);
  assert.equal(await toast(t), null, "the replaced question ends without a toast");

  const later = { name: "later.txt", buffer: textFile("Imported after both questions.") };
  await choose(t, [later]);
  const laterBook = await waitForBook(t, sha256(later.buffer));
  assert.deepEqual((await readLibrary(t)).books.map((b) => b.id).sort(), [firstBook.id, secondBook.id, laterBook.id].sort());
});

test("files dropped on the window import in their order; a drop during an import is ignored", async (t) => {
  await startInEnglish(t);
  await t.page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File(["x"], "x.txt"));
    document.querySelector(".app").dispatchEvent(new DragEvent("dragenter", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  assert.equal(
    await t.page.locator(".drop-overlay h2").textContent(),
    "Drop PDF, EPUB, Word, Markdown or text files here, or choose a book",
  );
  const batch = [
    { name: "a.pdf", buffer: pdfOfPages(1, { Title: "Dropped A" }) },
    { name: "b.md", buffer: textFile("# Dropped B") },
    { name: "c.txt", buffer: textFile("Dropped C") },
  ];
  const ignored = { name: "ignored.txt", buffer: textFile("Dropped while busy") };
  await drop(t, batch, [ignored]);
  assert.equal(await t.page.locator(".drop-overlay").count(), 0, "the overlay hides on drop");
  const last = await waitForBook(t, sha256(batch[2].buffer));
  await waitUntilIdle(t);
  const library = await readLibrary(t);
  assert.deepEqual(library.books.map((b) => b.title).sort(), ["Dropped A", "Dropped B", "c"]);
  const added = library.books.map((b) => [b.addedAt, b.title]).sort();
  assert.deepEqual(added.map(([, title]) => title), ["Dropped A", "Dropped B", "c"], "imported one after the other, in order");
  assert.equal(library.activeId, last.id, "the last file's book is the active one");

  // The guard is clear again once the batch is over.
  await drop(t, [ignored]);
  await waitForBook(t, sha256(ignored.buffer));
});

test("the sample book in English is The Art of Slow Reading by Varek Studio, six pages", async (t) => {
  await startInEnglish(t);
  await t.page.locator(".sample-link").click();
  const sample = await t.page.evaluate(async () => new Uint8Array(await (await fetch("/sample.pdf")).arrayBuffer()).length);
  const record = await waitForLibrary(t, (l) => l.books.find((b) => b.lastOpenedAt), "the sample book");
  const library = await readLibrary(t);
  assert.deepEqual(
    { title: record.title, author: record.author, pageCount: record.pageCount, format: record.format, size: record.size },
    { title: "The Art of Slow Reading", author: "Varek Studio", pageCount: 6, format: "pdf", size: sample },
  );
  assert.match(record.cover, /^data:image\/webp;base64,/);
  assert.equal(library.files[record.id].sha256, record.hash);

  await t.page.locator(".brand").click();
  await t.page.locator(".sample-link").click();
  await waitForToast(t, texts.duplicate);
  assert.equal((await readLibrary(t)).books.length, 1);
});

test("a converted book whose page count changed is corrected when it is opened", async (t) => {
  await startInEnglish(t);
  const notes = { name: "short.md", buffer: textFile("# Short\n\nOne page only.") };
  await choose(t, [notes]);
  const book = await waitForBook(t, sha256(notes.buffer));
  await waitUntilIdle(t);
  assert.equal(book.pageCount, 1);
  // As if an older conversion had cut the same file into five pages and the reader stood on page 4.
  await t.page.evaluate(
    (id) =>
      new Promise((resolve, reject) => {
        localStorage.removeItem(`progress:${id}`);
        const request = indexedDB.open("varek-desk", 1);
        request.onsuccess = () => {
          const store = request.result.transaction("books", "readwrite").objectStore("books");
          const get = store.get(id);
          get.onsuccess = () => {
            const record = get.result;
            store.put({ ...record, pageCount: 5, progress: { ...record.progress, page: 4, zoom: 1.2 } }, id);
          };
          store.transaction.oncomplete = () => {
            request.result.close();
            resolve();
          };
          store.transaction.onerror = () => reject(store.transaction.error);
        };
      }),
    book.id,
  );
  await reload(t);
  const corrected = await waitForLibrary(t, (l) => l.books.find((b) => b.id === book.id && b.pageCount === 1), "the corrected page count");
  assert.deepEqual(corrected.progress, { page: 1, offset: 0, zoom: 1.2, mode: "continuous", fit: "width" });
  assert.equal(await toast(t), null);
});
