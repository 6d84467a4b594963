# A converted book is converted once inside the real host: the import keeps its pages beside the book
# file, a restart opens it from them alone (the book file itself made unreadable, the pages shown and
# the kept file untouched), and removing the book removes both files.
import os
import time

from test_text_books import BookHostTestCase, epub_bytes

FIRST_PAGE = "arguments[0](document.querySelector('.text-page[data-page=\"1\"]')?.textContent.trim() ?? null)"


class KeptPagesInTheHost(BookHostTestCase):
    def kept_file(self, book_id):
        return os.path.join(self.app_folder, "books", f"{book_id}.pages")

    def wait_for_file(self, path, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if os.path.exists(path):
                return
            time.sleep(0.05)
        self.fail(f"{path} never appeared")

    def test_a_converted_book_opens_from_its_kept_pages_and_loses_them_with_the_book(self):
        self.start_in_english()
        self.choose_book("Quiet Harbour.epub", epub_bytes())
        self.session.wait_for("document.querySelectorAll('.text-page').length === 2", timeout=30)
        shown = self.session.run(FIRST_PAGE)
        [(book_id,)] = self.db_rows("SELECT id FROM books")
        kept = self.kept_file(book_id)
        self.wait_for_file(kept)
        kept_stamp = os.stat(kept).st_mtime_ns

        # An opening that converted the book again could not read this file, and would rewrite the pages.
        with open(os.path.join(self.app_folder, "books", f"{book_id}.pdf"), "wb") as f:
            f.write(b"PK\x03\x04 no longer a book")
        self.restart()
        self.session.wait_for("document.querySelectorAll('.text-page').length === 2", timeout=30)
        self.assertEqual(self.session.run(FIRST_PAGE), shown)
        self.assertIsNone(self.session.run("arguments[0](document.querySelector('.toast.error')?.textContent ?? null)"))
        self.assertEqual(os.stat(kept).st_mtime_ns, kept_stamp)

        self.session.run("document.querySelector('button[aria-label=\"Book details: Quiet Harbour\"]').click(); arguments[0]()")
        self.session.wait_for("[...document.querySelectorAll('button')].some((b) => b.textContent === 'Remove from library')")
        self.session.run("[...document.querySelectorAll('button')].find((b) => b.textContent === 'Remove from library').click(); arguments[0]()")
        self.session.wait_for("document.querySelector('[role=dialog] .danger, dialog .danger') !== null || "
                              "[...document.querySelectorAll('dialog button')].some((b) => b.textContent === 'Remove')")
        self.session.run("[...document.querySelectorAll('dialog button')].find((b) => b.textContent === 'Remove').click(); arguments[0]()")
        end = time.monotonic() + 20
        while time.monotonic() < end and os.path.exists(kept):
            time.sleep(0.05)
        self.assertEqual(os.listdir(os.path.join(self.app_folder, "books")), [])
