# The data folder on a small file system of its own that the test fills: an import that runs out of
# space leaves no book, no record and no partial file, and the books there before stay whole; every
# write the interface makes (a note, a bookmark, a word, a design, a setting) is either stored or
# shown as not saved while the disk is full, and all of them are stored once there is space again; a
# start on a full disk ends with a dialog that says so, in the interface language.
import base64
import errno
import json
import os
import shutil
import sqlite3
import subprocess
import tempfile
import unittest

import fixtures
import tray_desktop
from pdf_files import make_pdf
from test_startup import start_and_meet_the_dialog, store_language_through_the_program
from test_web_import import DROP
from webdriver import Driver

SIZE = "40m"
SAVE_FAILED = "Reading position could not be saved"
STORAGE_ERROR = "Could not save your data. Check available storage and try again."

# Each write as the interface's screens make it, through the shell's store; the answer comes once the
# write queue has settled (a flush is a barrier for every queued write), with what the user sees.
WRITE = """
  const [kind, bookId] = arguments;
  const state = store.getState();
  const book = state.books.find((b) => b.id === bookId);
  const at = new Date().toISOString();
  // A word or a design answers whether it was stored: its screen says "saved" or "not saved" so.
  let answer = Promise.resolve(undefined);
  if (kind === "note") {
    state.updateBook(bookId, { annotations: [...book.annotations, { id: "note-full-disk", page: 1, text: "Harbour",
      rects: [], note: "written on a full disk", color: "yellow", createdAt: at }] });
  } else if (kind === "bookmark") {
    state.updateBook(bookId, { bookmarks: [...book.bookmarks, { page: 2, label: "full-disk mark" }] });
  } else if (kind === "word") {
    answer = state.saveWord({ id: "word-full-disk", text: "harbour", meaning: "a port", context: "", bookTitle: book.title,
      page: 1, createdAt: at, box: 0, due: at.slice(0, 10) });
  } else if (kind === "design") {
    const design = { ...(state.designs[0] ?? {}), id: "design-full-disk", kind: "quote", text: "Harbour lights",
      title: book.title, author: "", createdAt: at, updatedAt: at };
    answer = state.saveDesign(design);
  } else if (kind === "setting") {
    state.setPreferences({ goal: 47 });
  }
  store.getState().flush().catch(() => {}).then(async () => {
    const status = document.querySelector(".status-bar")?.innerText ?? "";
    done({ persistenceError: store.getState().persistenceError, status, saved: await answer });
  });
"""

# Where each write lands in app.db, as a query that finds it.
STORED = {
    "note": ("SELECT count(*) FROM highlights WHERE id = 'note-full-disk'", ()),
    "bookmark": ("SELECT count(*) FROM bookmarks WHERE label = 'full-disk mark'", ()),
    "word": ("SELECT count(*) FROM settings WHERE key = 'words' AND value LIKE '%word-full-disk%'", ()),
    "design": ("SELECT count(*) FROM settings WHERE key = 'designs' AND value LIKE '%design-full-disk%'", ()),
    "setting": ("SELECT count(*) FROM settings WHERE key = 'preferences' AND value LIKE '%\"goal\":47%'", ()),
}


def mount_small_file_system(folder, size):
    """Mounts a tmpfs of `size` on the folder, or skips the test with the reason printed."""
    mount = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder],
                           capture_output=True, text=True)
    if mount.returncode != 0:
        os.rmdir(folder)
        reason = f"cannot mount a small file system for the data folder: {mount.stderr.strip() or mount.returncode}"
        print(reason)
        raise unittest.SkipTest(reason)


def unmount(folder):
    # A process of the program still ending may hold a file there: then the mount goes once it has.
    if subprocess.run(["umount", folder], capture_output=True).returncode != 0:
        subprocess.run(["umount", "--lazy", folder], capture_output=True)
    shutil.rmtree(folder, ignore_errors=True)


def fill(folder, leave=0):
    """Fills the file system with a file in the folder until a write is refused, then gives `leave`
    bytes back. Answers the file's path."""
    filler = os.path.join(folder, "filler")
    fd = os.open(filler, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
    try:
        for size in (1 << 20, 1 << 12, 1):
            try:
                while True:
                    os.write(fd, b"\0" * size)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
    finally:
        os.close(fd)
    if leave:
        os.truncate(filler, max(0, os.path.getsize(filler) - leave))
    return filler


class StartOnAFullDisk(unittest.TestCase):
    def test_ends_with_a_dialog_that_says_the_disk_is_full_in_the_interface_language(self):
        data_home = tempfile.mkdtemp(prefix="varek-full-start-")
        mount_small_file_system(data_home, "24m")
        try:
            store_language_through_the_program(data_home, "tr")
            db = os.path.join(data_home, "org.varek.reader", "app.db")
            filler = fill(data_home)
            run, texts = start_and_meet_the_dialog(data_home, "start-failure-full-disk.png")
            self.assertEqual(run.returncode, 101, run.stderr)
            self.assertIn(f"Failed to setup app: error encountered during setup hook: {db}", run.stderr)
            self.assertIsNotNone(texts, "no failure dialog was shown")
            labels = [text for role, text in texts if role == "label"]
            self.assertIn("Varek başlatılamadı", labels)
            self.assertTrue(any("dosyasının bulunduğu diskte yeterli boş alan yok" in text and db in text
                                for text in labels), labels)
            # Nothing is lost: with space again the library holds what it held, whole.
            os.remove(filler)
            library = sqlite3.connect(db)
            try:
                self.assertEqual(library.execute("PRAGMA integrity_check").fetchall(), [("ok",)])
                [(value,)] = library.execute("SELECT value FROM settings WHERE key = 'preferences'").fetchall()
                self.assertEqual(json.loads(value)["language"], "tr")
            finally:
                library.close()
        finally:
            unmount(data_home)


class FullDisk(fixtures.WebHostTestCase):
    """The program on a data folder that is a file system of SIZE, mounted by the test."""

    @classmethod
    def setUpClass(cls):
        cls.data_home = tempfile.mkdtemp(prefix="varek-full-disk-")
        mount_small_file_system(cls.data_home, SIZE)
        cls.filler = os.path.join(cls.data_home, "filler")
        cls.driver = Driver(dict(os.environ, XDG_DATA_HOME=cls.data_home))
        try:
            cls.session = cls.driver.session(cls.binary_path(), ["--automation"])
            cls.session.navigate(fixtures.PAGE)
        except Exception:
            cls.driver.close()
            unmount(cls.data_home)
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            cls.session.close()
            cls.driver.close()
        finally:
            unmount(cls.data_home)

    def setUp(self):
        self.wait_for_shell()
        tray_desktop.wait_for_store(self.session)
        self.addCleanup(self.free_space)

    def fill(self, leave=0):
        fill(self.data_home, leave)

    def free_space(self):
        if os.path.exists(self.filler):
            os.remove(self.filler)

    def import_book(self, data, name):
        self.session.run(DROP, name, base64.b64encode(data).decode())
        self.session.wait_for("!document.querySelector('.busy-pill')", timeout=60)

    def store_run(self, body, *args):
        return tray_desktop.store_call(self.session, body, *args)

    def book_ids(self):
        return [row[0] for row in self.db_rows("SELECT id FROM books ORDER BY added_at")]

    def count(self, sql, params=()):
        return self.db_rows(sql, params)[0][0]

    def ensure_a_book(self):
        """The English interface and one book that the tests write to."""
        self.store_run("store.getState().setPreferences({ language: 'en' }); done(true);")
        if not self.book_ids():
            self.import_book(make_pdf(3, "Harbour Lights"), "harbour.pdf")
            self.session.wait_for("document.querySelectorAll('.book-card').length === 1", timeout=60)
        [book] = self.book_ids()
        return book

    def test_an_import_that_runs_out_of_space_leaves_nothing_behind(self):
        book = self.ensure_a_book()
        books_folder = os.path.join(self.app_folder, "books")
        before = sorted(os.listdir(books_folder))
        kept = self.book_file(book)
        self.session.run("document.querySelectorAll('.toast .toast-close').forEach((b) => b.click()); arguments[0]()")
        self.fill(leave=2 << 20)
        self.import_book(make_pdf(4, "Too Large", filler=6_000_000), "too-large.pdf")
        toast = self.session.wait_for("document.querySelector('.toast')?.innerText.trim()", timeout=30)
        self.assertIn(STORAGE_ERROR, toast)
        self.assertEqual(self.book_ids(), [book])
        self.assertEqual(sorted(os.listdir(books_folder)), before, "no partial file stays in books/")
        self.assertEqual(self.book_file(book), kept)
        cards = self.session.run("arguments[0](document.querySelectorAll('.book-card').length)")
        self.assertEqual(cards, 1)

    def test_every_write_is_stored_or_shown_as_not_saved_and_stored_once_there_is_space(self):
        book = self.ensure_a_book()
        self.store_run("store.getState().setActive(arguments[0]); store.getState().flush().then(() => done(true));", book)
        self.fill()
        seen = {}
        for kind in STORED:
            with self.subTest(kind):
                shown = self.store_run(WRITE, kind, book)
                stored = self.count(*STORED[kind]) > 0
                seen[kind] = (stored, shown)
                self.assertTrue(stored or (shown["persistenceError"] and SAVE_FAILED in shown["status"]),
                                f"{kind} was neither stored nor shown as not saved: {shown}")
                if kind in ("word", "design"):
                    self.assertEqual(shown["saved"], stored, shown)
        self.assertTrue(any(not stored for stored, _ in seen.values()), f"the full disk refused nothing: {seen}")

        self.free_space()
        after = self.store_run("store.getState().flush().then(() => done({ persistenceError: "
                               "store.getState().persistenceError, status: document.querySelector('.status-bar').innerText }),"
                               " (e) => done({ failed: String(e) }));")
        self.assertEqual(after.get("persistenceError"), False, after)
        self.assertNotIn(SAVE_FAILED, after["status"])
        for kind, query in STORED.items():
            with self.subTest(kind, after="space again"):
                self.assertEqual(self.count(*query), 1, f"{kind} is not in app.db once there is space again")
        record = json.loads(self.db_rows("SELECT data_json FROM books WHERE id = ?", (book,))[0][0])
        self.assertIn("note-full-disk", [a["id"] for a in record["annotations"]])


if __name__ == "__main__":
    unittest.main()
