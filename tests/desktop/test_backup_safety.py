# Backups and restores that lose nothing, in the real host: a kill during an export over an older
# backup leaves that backup whole and no temporary file; a kill during a restore leaves every book
# file whole (old or new) and the database passing its integrity check, and the next start shows
# what the records say; closing the window during a restore waits until the restore is complete.
# Each case runs its own program on its own data folder.
import base64
import json
import os
import shutil
import signal
import sqlite3
import tempfile
import time

import fixtures
import x11

SETTINGS = "تەڭشەكلەر"
# The save dialog is titled with the action chosen.
BACKUP_TITLE = "كىتابخانىنى زاپاسلاش"
WINDOW_TITLE = "Varek Lumo"
BOOK_MB = 6
COUNT = 6
IDS = [f"6e1f0c2a-7b3d-4c5e-9f60-0000000000{i:02d}" for i in range(COUNT)]


def book_bytes(i, version):
    """A book large enough that writing it takes a moment: a PDF header, then bytes that vary."""
    head = b"%%PDF-1.7\nbook %02d version %d\n" % (i, version)
    return head + bytes([(i * 37 + version * 11 + n) & 255 for n in range(256)]) * (BOOK_MB * 4096)


def record(i, book_id, title):
    return {"id": book_id, "title": title, "author": "", "tags": [], "hash": "", "size": 0, "pageCount": 3,
            "cover": "", "addedAt": "2025-01-01T00:00:00.000Z", "lastOpenedAt": "", "favorite": False,
            "progress": {"page": 1, "offset": 0, "zoom": 1, "mode": "continuous", "fit": "width"},
            "bookmarks": [{"page": 7, "label": "past the end"}], "annotations": []}


def backup_document(version, title):
    books = [record(i, book_id, f"{title} {i}") for i, book_id in enumerate(IDS)]
    preferences = {"language": "ug", "theme": "ocean", "goal": 30, "reducedMotion": False}
    files = {book_id: base64.b64encode(book_bytes(i, version)).decode() for i, book_id in enumerate(IDS)}
    value = {"format": "varek-backup", "version": 1, "books": books, "snapshots": [], "preferences": preferences,
             "stats": {}, "files": files}
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")), books, preferences


def open_files(pid):
    """The paths the process has open (an unnamed temporary file shows as "<folder>/#<n> (deleted)")."""
    found = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            found.append(os.readlink(f"/proc/{pid}/fd/{fd}"))
        except OSError:
            pass
    return found


def wait_until(condition, timeout, what):
    deadline = time.time() + timeout
    while not condition():
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.005)


def answer_replace(before, dialog_title):
    """Presses Return in the save dialog until GTK asks whether to replace the existing file, then
    Return in that question, the one new untitled window of the program since `before` (its default
    answer is to replace). The name field offers the existing file's name as a completion a moment
    after it is typed, and a Return then only takes the completion: as a user would, Return again
    while no question shows."""
    def question():
        found = [w for w, (name, cls) in x11.top_windows().items()
                 if w not in before and name is None and cls == "org.varek.reader" and x11.viewable(w)]
        return found[0] if found else None
    deadline = time.time() + 30
    pressed = 0.0
    while not (found := question()):
        if time.time() > deadline:
            raise AssertionError("timed out waiting for the question whether to replace the existing file")
        if time.time() - pressed >= 1:
            pressed = time.time()
            x11.press_return(dialog_title)
        time.sleep(0.05)
    time.sleep(0.5)  # like the save dialog, it takes its keys a moment after it is mapped
    x11.press_return_in(found)


class BackupSafetyCase(fixtures.WebHostTestCase):
    def ok(self, name, args):
        answer = self.invoke(name, args)
        self.assertIn("ok", answer, answer)
        return answer["ok"]

    def program_pid(self):
        [pid] = [pid for pid, _ in self.session.programs]
        return pid

    def start_again(self):
        type(self).session = self.driver.session(self.binary_path(), ["--automation"])
        self.session.navigate(fixtures.PAGE)
        self.wait_for_shell()

    def kill_program(self):
        os.kill(self.program_pid(), signal.SIGKILL)
        wait_until(lambda: not os.path.exists(f"/proc/{self.program_pid()}/fd"), 20, "the program to end")
        type(self).session.close()

    def store_books(self, version, title):
        # Large books go in through the page's own byte path, not as JSON digits.
        script = """
          const [ids, size, version, title, done] = arguments;
          (async () => {
            for (const [i, id] of ids.entries()) {
              const head = new TextEncoder().encode(`%PDF-1.7\\nbook ${String(i).padStart(2, "0")} version ${version}\\n`);
              const data = new Uint8Array(head.length + 256 * size);
              data.set(head);
              for (let n = 0; n < 256; n++) data[head.length + n] = (i * 37 + version * 11 + n) & 255;
              // The 256-byte pattern doubled until the book is full.
              for (let filled = 256; filled < 256 * size; filled *= 2) {
                data.copyWithin(head.length + filled, head.length, head.length + Math.min(filled, 256 * size - filled));
              }
              await window.__VAREK__.invoke("file_put", { id, data, format: "pdf" });
            }
            done(true);
          })().catch((e) => done(String(e)));
        """
        self.session.call("POST", "/timeouts", {"script": 300_000})
        self.assertIs(self.session.run(script, IDS, BOOK_MB * 4096, version, title, timeout=300), True)
        for i, book_id in enumerate(IDS):
            self.ok("store_put", {"collection": "books", "id": book_id, "value": json.dumps(record(i, book_id, f"{title} {i}"))})

    def books_on_disk(self):
        folder = os.path.join(self.app_folder, "books")
        return {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))}

    def integrity(self):
        db = sqlite3.connect(os.path.join(self.app_folder, "app.db"))
        try:
            return db.execute("PRAGMA integrity_check").fetchall()
        finally:
            db.close()

    def restore_file(self, version, title):
        folder = tempfile.mkdtemp(prefix="varek-restore-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        path = os.path.join(folder, "backup.json")
        text, books, preferences = backup_document(version, title)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path, books, preferences


class KillDuringAnExport(BackupSafetyCase):
    def test_a_kill_during_an_export_keeps_the_older_backup(self):
        folder = tempfile.mkdtemp(prefix="varek-export-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        path = os.path.join(folder, "library.json")
        with open(path, "wb") as f:
            f.write(b'{"format":"varek-backup","the older backup":true}')
        with open(path, "rb") as f:
            older = f.read()
        self.wait_for_shell()
        self.store_books(1, "Export")
        self.session.navigate(fixtures.PAGE)
        self.session.wait_for(f"document.querySelectorAll('.library-panel .book-card').length === {COUNT}", 60)

        # The last book's file is a pipe that nobody writes: the host, having begun the new backup,
        # waits there, so the kill comes while the export is surely under way.
        pipe = os.path.join(self.app_folder, "books", f"{IDS[-1]}.pdf")
        os.remove(pipe)
        os.mkfifo(pipe)
        self.addCleanup(lambda: os.path.exists(pipe) and os.remove(pipe))
        self.session.run(f"document.querySelector('.header-actions button[aria-label=\"{SETTINGS}\"]').click(); arguments[0](true)")
        self.session.wait_for("document.querySelector('#settings-backup button.primary') !== null")
        self.session.run("document.querySelector('#settings-backup button.primary').click(); arguments[0](true)")
        wait_until(lambda: x11.window_ids(BACKUP_TITLE), 30, "the save dialog")
        time.sleep(0.5)  # the dialog maps its name field a moment after its window appears
        pid = self.program_pid()
        before = set(x11.top_windows())
        self.assertTrue(x11.type_into(BACKUP_TITLE, path, enter=False))
        answer_replace(before, BACKUP_TITLE)
        wait_until(lambda: any(p.startswith(folder + "/") and p != path for p in open_files(pid)), 120,
                   "the export to begin its new file")
        self.kill_program()
        with open(path, "rb") as f:
            self.assertEqual(f.read(), older)
        self.assertEqual(os.listdir(folder), ["library.json"])
        self.start_again()
        self.assertEqual(os.listdir(folder), ["library.json"])


class KillDuringARestore(BackupSafetyCase):
    def test_a_kill_during_a_restore_leaves_whole_books(self):
        self.wait_for_shell()
        self.store_books(1, "Old")
        path, _, _ = self.restore_file(2, "New")
        pid = self.program_pid()
        middle = os.path.join(self.app_folder, "books", f"{IDS[COUNT // 2]}")
        old_inode = os.stat(middle + ".pdf").st_ino
        self.restore_through_the_open_dialog(path)
        # Killed while a book in the middle of the file is written. The host writes it in well under
        # a second, so a poll may miss its pending file: a new inode under the book's name shows that
        # the restore came past it.
        wait_until(lambda: os.path.exists(middle + ".pending") or os.stat(middle + ".pdf").st_ino != old_inode, 120,
                   "a book of the restore to be written")
        self.kill_program()
        self.assertEqual(self.integrity(), [("ok",)])
        for name, content in self.books_on_disk().items():
            if name.endswith(".pending"):
                continue
            i = IDS.index(name[:-4])
            self.assertIn(content, (book_bytes(i, 1), book_bytes(i, 2)), f"{name} is partial")
        self.start_again()
        self.assertEqual([name for name in os.listdir(os.path.join(self.app_folder, "books")) if name.endswith(".pending")], [],
                         "the next start removes what no book file is")
        self.session.wait_for(f"document.querySelectorAll('.library-panel .book-card').length === {COUNT}", 30)
        stored = [json.loads(text)["title"] for text in self.ok("store_list", {"collection": "books"})]
        shown = self.session.run("arguments[0]([...document.querySelectorAll('.library-panel .book-card')].map((c) => c.innerText))")
        for title in stored:
            self.assertTrue(any(title in card for card in shown), title)


class CloseDuringARestore(BackupSafetyCase):
    def test_closing_during_a_restore_completes_it(self):
        self.wait_for_shell()
        path, books, preferences = self.restore_file(3, "Closed")
        pid = self.program_pid()
        first = os.path.join(self.app_folder, "books", f"{IDS[0]}")
        self.restore_through_the_open_dialog(path)
        # The first book's pending file may come and go between two polls; the book file stays.
        wait_until(lambda: os.path.exists(first + ".pending") or os.path.exists(first + ".pdf"), 120,
                   "the restore to begin writing")
        self.assertGreater(x11.request_close(WINDOW_TITLE), 0)
        # The hold says the window closes once the restore is done.
        try:
            self.session.wait_for("document.querySelector('dialog.interface-hold')?.innerText.includes('كۆزنەك تاقىلىدۇ')", 30)
            self.session.screenshot(os.path.join(fixtures.artefact_dir(), "close-during-restore.png"))
        except Exception:
            pass  # the restore may have ended (and the window closed) before the page was asked
        wait_until(lambda: not os.path.exists(f"/proc/{pid}/fd"), 900, "the program to end after the restore")
        type(self).session.close()
        self.assertEqual(self.integrity(), [("ok",)])
        for i, book_id in enumerate(IDS):
            self.assertEqual(self.book_file(book_id), book_bytes(i, 3))
        self.start_again()
        records = {json.loads(text)["id"]: json.loads(text) for text in self.ok("store_list", {"collection": "books"})}
        self.assertEqual(records, {book["id"]: book for book in books})
        self.assertEqual(json.loads(self.ok("store_get", {"collection": "settings", "id": "preferences"})), preferences)
