# A PDF dragged from the desktop onto the real window: the page gets it as a dropped file and imports
# it as a `books` row with the same bytes in books/<id>.pdf; the host serves a dropped file once, by
# its token, and nothing else through that path.
import hashlib
import os
import shutil
import tempfile
import time

import fixtures
import xdnd
from pdf_files import make_pdf

# Records the URLs the page fetches, so that the test can try a dropped file's token again.
RECORD_FETCHES = """
  window.__fetched = [];
  const original = window.fetch;
  window.fetch = function (url, options) { window.__fetched.push(String(url)); return original.call(this, url, options); };
  arguments[0](true);
"""

FETCH = """
  const [url, done] = arguments;
  fetch(url).then((r) => r.text().then((text) => done({ status: r.status, size: text.length })),
                  (e) => done({ status: -1, error: String(e) }));
"""


class DesktopFileDrop(fixtures.WebHostTestCase):
    def setUp(self):
        self.wait_for_shell()
        self.folder = tempfile.mkdtemp(prefix="varek-file-drop-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def test_a_pdf_dropped_from_the_desktop_is_imported(self):
        self.session.run(RECORD_FETCHES)
        data = make_pdf(2, "Dropped From the Desktop", filler=300_000)
        path = os.path.join(self.folder, "desktop book.pdf")
        with open(path, "wb") as f:
            f.write(data)
        steps = xdnd.drop_file("Varek Lumo", "file://" + path.replace(" ", "%20"))
        self.assertIn("accepted", steps)
        self.assertIn("finished", steps)
        self.session.wait_for("document.querySelectorAll('.book-card').length === 1 && "
                              "!document.querySelector('.busy-pill')", timeout=30)
        rows = self.db_rows("SELECT id, title, file_path, file_hash, file_size FROM books")
        self.assertEqual(len(rows), 1)
        book_id, title, file_path, file_hash, file_size = rows[0]
        self.assertEqual(title, "Dropped From the Desktop")
        self.assertEqual(file_path, f"books/{book_id}.pdf")
        self.assertEqual((file_hash, file_size), (hashlib.sha256(data).hexdigest(), len(data)))
        self.assertEqual(self.book_file(book_id), data)
        # The overlay the drag showed is gone once the file has dropped.
        self.assertTrue(self.session.run("arguments[0](!document.querySelector('.drop-overlay'))"))

        fetched = [url for url in self.session.run("arguments[0](window.__fetched)") if "__varek_drop__" in url]
        self.assertEqual(len(fetched), 1, fetched)
        token_url = fetched[0]
        again = self.session.run(FETCH, token_url)
        self.assertEqual(again["status"], 404, "a dropped file is served once")
        for url in [
            "/__varek_drop__/" + path.replace("/", "%2F"),
            "/__varek_drop__/%2Fetc%2Fpasswd",
            "/__varek_drop__/" + "0" * 64,
            "/__varek_drop__/",
        ]:
            with self.subTest(url=url):
                self.assertEqual(self.session.run(FETCH, url)["status"], 404)

    def test_a_folder_dropped_from_the_desktop_imports_nothing(self):
        steps = xdnd.drop_file("Varek Lumo", "file://" + self.folder)
        self.assertIn("sent", steps)
        time.sleep(0.5)
        self.assertTrue(self.session.run("arguments[0](location.href)").startswith(fixtures.PAGE))
        self.assertEqual(self.db_rows("SELECT COUNT(*) FROM books")[0][0], 0)
