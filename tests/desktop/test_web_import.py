# Importing PDFs inside the real host: a file handed to the page's file chooser and one dropped on the
# window each land as a `books` row and as books/<id>.pdf with the same bytes; a second drop of the
# same file opens the existing book; the engine's worker runs as a real worker in the web view.
import base64
import hashlib
import json
import os
import shutil
import tempfile

import fixtures
from pdf_files import make_pdf

DUPLICATE = "بۇ كىتاب كىتابخانىڭىزدا ئاللىقاچان بار."

DROP = """
  const [name, encoded, done] = arguments;
  const bytes = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], name, { type: "application/pdf" }));
  const app = document.querySelector(".app");
  app.dispatchEvent(new DragEvent("dragenter", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  app.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  done(true);
"""


class ImportInTheHost(fixtures.WebHostTestCase):
    def setUp(self):
        self.wait_for_shell()

    def books(self):
        rows = self.db_rows("SELECT id, title, file_path, file_hash, file_size, page_count, data_json FROM books "
                            "ORDER BY added_at")
        return [dict(zip(["id", "title", "path", "hash", "size", "pages", "record"], row)) for row in rows]

    def wait_for_cards(self, count):
        self.session.wait_for(f"document.querySelectorAll('.book-card').length === {count} && "
                              "!document.querySelector('.busy-pill')", timeout=30)

    def assert_stored(self, row, data, title, pages):
        self.assertEqual(row["title"], title)
        self.assertEqual(row["path"], f"books/{row['id']}.pdf")
        self.assertEqual(row["hash"], hashlib.sha256(data).hexdigest())
        self.assertEqual((row["size"], row["pages"]), (len(data), pages))
        record = json.loads(row["record"])
        self.assertEqual(record["progress"], {"page": 1, "offset": 0, "zoom": 1, "mode": "continuous", "fit": "width"})
        self.assertRegex(record["cover"], r"^data:image/(webp|jpeg);base64,", "a small cover, never the PNG of a failed WebP")
        self.assertEqual(self.book_file(row["id"]), data, "the stored file has the imported bytes")

    def test_chosen_and_dropped_pdfs_land_as_rows_and_files(self):
        self.session.run("""window.__violations = [];
          document.addEventListener("securitypolicyviolation", (e) => window.__violations.push(e.effectiveDirective));
          arguments[0](true);""")
        chosen = make_pdf(3, "Chosen in the Host", filler=400_000)
        folder = tempfile.mkdtemp(prefix="varek-import-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        path = os.path.join(folder, "chosen.pdf")
        with open(path, "wb") as f:
            f.write(chosen)
        self.session.choose_file("input[type=file][multiple]", path)
        self.wait_for_cards(1)
        rows = self.books()
        self.assertEqual(len(rows), 1)
        self.assert_stored(rows[0], chosen, "Chosen in the Host", 3)
        # The active book is the new one, its size in the status bar.
        self.assertEqual(self.session.wait_for("document.querySelector('.status-bar .status-size')?.innerText"),
                         f"{len(chosen) / 1048576:.1f} MB")
        # The engine ran in its own worker: a main-thread fallback leaves its handler on the page.
        self.assertTrue(self.session.run("arguments[0](globalThis.pdfjsWorker === undefined)"))

        dropped = make_pdf(2)
        self.session.run(DROP, "dropped.pdf", base64.b64encode(dropped).decode())
        self.wait_for_cards(2)
        rows = self.books()
        self.assertEqual(len(rows), 2)
        self.assert_stored(rows[1], dropped, "dropped", 2)

        # The same bytes again, under another name: the existing book, no new row or file.
        self.session.run(DROP, "again.pdf", base64.b64encode(chosen).decode())
        self.assertEqual(self.session.wait_for("document.querySelector('.toast')?.innerText.trim()"), DUPLICATE)
        self.assertEqual(len(self.books()), 2)
        self.assertEqual(sorted(os.listdir(os.path.join(self.app_folder, "books"))),
                         sorted(f"{row['id']}.pdf" for row in rows))

        self.assertEqual(self.session.run("arguments[0](window.__violations)"), [], "nothing blocked by the page policy")

        # Both are there after a restart, the chosen one active again (its file read back through the host).
        self.restart()
        self.wait_for_cards(2)
        self.assertEqual(self.session.wait_for("document.querySelector('.status-bar .status-size')?.innerText"),
                         f"{len(chosen) / 1048576:.1f} MB")


DROP_ALL = """
  const [files, done] = arguments;
  const transfer = new DataTransfer();
  for (const [name, encoded] of files) {
    const bytes = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
    transfer.items.add(new File([bytes], name, { type: "application/pdf" }));
  }
  // What the reader sees while the batch runs: the busy pill's text and whether the loading panel
  // offers its retry, from now until the last book shows.
  window.__seen = [];
  const watch = () => {
    const pill = document.querySelector(".busy-pill")?.innerText.trim() ?? "";
    const retry = document.querySelector(".loading-reader button") !== null;
    const seen = `${pill}|${retry}`;
    if (window.__seen.at(-1) !== seen) window.__seen.push(seen);
    if (!window.__batchDone) requestAnimationFrame(watch);
  };
  watch();
  const app = document.querySelector(".app");
  app.dispatchEvent(new DragEvent("dragenter", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  app.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  done(true);
"""


class BatchImportInTheHost(fixtures.WebHostTestCase):
    def test_a_batch_of_five_counts_its_files_and_opens_the_last_book_without_a_retry(self):
        self.wait_for_shell()
        books = [(f"batch{i}.pdf", base64.b64encode(make_pdf(4 + i, f"Batch {i}", filler=1_500_000)).decode())
                 for i in range(5)]
        self.session.run(DROP_ALL, books)
        self.session.wait_for("document.querySelectorAll('.book-card').length === 5 && "
                              "document.querySelector('.reader-heading')?.innerText.includes('Batch 4') && "
                              "!document.querySelector('.busy-pill')", timeout=60)
        seen = self.session.run("window.__batchDone = true; arguments[0](window.__seen)")
        pills = [entry.split("|")[0] for entry in seen]
        # "كىتاب قوشۇلۇۋاتىدۇ: ⁦2 / 5⁩…" for each file in turn.
        for n in range(1, 6):
            self.assertTrue(any(f"{n} / 5" in pill for pill in pills), (n, seen))
        self.assertFalse(any(entry.endswith("|true") for entry in seen), f"no retry while the book opens: {seen}")
