# Backup and restore inside the real host, in the Uyghur interface: the settings dialog's backup
# goes through the save dialog to one JSON file; after the data folder is wiped, restoring it brings
# back the same records and the same book bytes (the backup chosen in the host's open dialog, which
# the host reads itself). A restore the host refuses half-way (a book whose
# file cannot be replaced) leaves the stored library and the screen agreeing, and the same file
# restores whole once the obstacle is gone.
import base64
import json
import os
import shutil
import tempfile
import time

import fixtures
import x11

SETTINGS = "تەڭشەكلەر"
BACKUP_DONE = "زاپاس ھۆججەت چىقىرىلدى"
# The save dialog is titled with the action chosen.
BACKUP_TITLE = "كىتابخانىنى زاپاسلاش"
RESTORE_DONE = "زاپاستىن ئەسلىگە كەلتۈرۈلدى"
STORAGE_ERROR = "سانلىق مەلۇماتلىرىڭىزنى ساقلىغىلى بولمىدى. ساقلاش بوشلۇقىنى تەكشۈرۈپ قايتا سىناڭ."

IDS = [f"3f2504e0-4f89-41d3-9a0c-0000000000{i:02d}" for i in range(3)]
FILES = {
    IDS[0]: b"%PDF-1.7\n" + bytes(range(256)) * 8,
    IDS[1]: b"PK\x03\x04" + b"mimetypeapplication/epub+zip" + bytes(200),
    IDS[2]: "# سەرلەۋھە\n\nتېكىست".encode("utf-8"),
}
FORMATS = {IDS[0]: None, IDS[1]: "epub", IDS[2]: "md"}


def book(i, book_id):
    record = {
        "id": book_id, "title": f"كىتاب {i}", "author": "", "tags": [], "hash": f"{i:064x}",
        "size": len(FILES[book_id]), "pageCount": 20, "cover": "", "addedAt": f"2025-01-0{i + 1}T00:00:00.000Z",
        "lastOpenedAt": "", "favorite": i == 1,
        "progress": {"page": 2 + i, "offset": 0, "zoom": 1, "mode": "continuous", "fit": "width"},
        # Marks past the page count: a converted book that reopened with fewer pages keeps them.
        "bookmarks": [{"page": 5, "label": f"بەلگە {i}"}, {"page": 25, "label": ""}],
        "annotations": [{"id": f"9a8b7c6d-1111-4222-8333-0000000000{i:02d}", "page": 3, "text": "ياخشى",
                         "rects": [{"x": 0.1, "y": 0.2, "width": 0.3, "height": 0.05}], "note": "",
                         "color": "blue", "createdAt": "2025-03-02T09:00:00.000Z"}],
    }
    if FORMATS[book_id]:
        record["format"] = FORMATS[book_id]
    return record


SNAPSHOT = {"id": "5c1d2e3f-0000-4000-8000-000000000001", "bookId": IDS[1], "page": 4,
            "image": "data:image/png;base64,iVBORw0KGgo=", "createdAt": "2025-03-02T10:00:00.000Z"}


class BackupInTheHost(fixtures.WebHostTestCase):
    def script_click(self, selector):
        self.session.run(f"document.querySelector({json.dumps(selector)}).click(); arguments[0](true)")

    def ok(self, name, args):
        answer = self.invoke(name, args)
        self.assertIn("ok", answer, answer)
        return answer["ok"]

    def stored(self, collection):
        return {record["id"]: record for record in map(json.loads, self.ok("store_list", {"collection": collection}))}

    def toast(self, timeout=60):
        return self.session.wait_for("document.querySelector('.toast')?.innerText.trim()", timeout)

    def dismiss_toast(self):
        self.session.run("document.querySelector('.toast .toast-close')?.click(); arguments[0](true)")
        self.session.wait_for("document.querySelector('.toast') === null")

    def shown_titles(self):
        return self.session.run(
            "arguments[0]([...document.querySelectorAll('.library-panel .book-card')].map((c) => c.innerText))")

    def wipe_and_restart(self):
        """Ends the program, removes its whole data folder and starts it on the empty one."""
        type(self).session.close()
        shutil.rmtree(self.app_folder)
        type(self).session = self.driver.session(self.binary_path(), ["--automation"])
        self.session.navigate(fixtures.PAGE)
        self.wait_for_shell()

    def restore(self, path, expected_toast):
        self.restore_through_the_open_dialog(path)
        self.assertEqual(self.toast(), expected_toast)
        self.session.wait_for("document.querySelector('dialog.interface-hold') === null")

    def seed(self):
        self.wait_for_shell()
        for i, book_id in enumerate(IDS):
            self.ok("file_put", {"id": book_id, "data": list(FILES[book_id]), "format": FORMATS[book_id] or "pdf"})
            self.ok("store_put", {"collection": "books", "id": book_id, "value": json.dumps(book(i, book_id))})
        self.ok("store_put", {"collection": "snapshots", "id": SNAPSHOT["id"], "value": json.dumps(SNAPSHOT)})
        self.session.navigate(fixtures.PAGE)
        self.session.wait_for("document.querySelectorAll('.library-panel .book-card').length === 3", 30)

    def export_to(self, path):
        self.script_click(f'.header-actions button[aria-label="{SETTINGS}"]')
        self.session.wait_for("document.querySelector('#settings-backup button.primary') !== null")
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "settings-dialog.png"))
        self.script_click("#settings-backup button.primary")
        deadline = time.time() + 30
        while not x11.window_ids(BACKUP_TITLE):
            self.assertLess(time.time(), deadline, "the save dialog did not open")
            time.sleep(0.1)
        # The dialog maps its name field a moment after its window appears.
        time.sleep(0.5)
        self.assertTrue(x11.type_into(BACKUP_TITLE, path))
        self.assertEqual(self.toast(), BACKUP_DONE)
        self.dismiss_toast()

    def test_export_wipe_restore_and_a_refusal_half_way(self):
        folder = tempfile.mkdtemp(prefix="varek-backup-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        path = os.path.join(folder, "library.json")
        self.seed()
        books_before = self.stored("books")

        self.export_to(path)
        with open(path, "rb") as f:
            text = f.read().decode("utf-8")
        backup = json.loads(text)
        self.assertEqual(text, json.dumps(backup, ensure_ascii=False, separators=(",", ":")))
        self.assertEqual(list(backup)[:7], ["format", "version", "books", "snapshots", "preferences", "stats", "files"])
        self.assertEqual({i: base64.b64decode(backup["files"][i]) for i in IDS}, FILES)

        # The second book's file cannot be replaced (a folder stands under its name): the first
        # book is restored, the restore stops there, and the screen shows what storage holds.
        self.wipe_and_restart()
        obstacle = os.path.join(self.app_folder, "books", f"{IDS[1]}.pdf")
        os.makedirs(obstacle)
        self.restore(path, STORAGE_ERROR)
        self.assertEqual(list(self.stored("books")), [IDS[0]])
        self.assertEqual(self.stored("books")[IDS[0]], books_before[IDS[0]])
        self.session.wait_for("document.querySelectorAll('.library-panel .book-card').length === 1")
        [card] = self.shown_titles()
        self.assertIn(books_before[IDS[0]]["title"], card)
        self.assertEqual(self.stored("snapshots"), {})
        self.dismiss_toast()

        os.rmdir(obstacle)
        self.restore(path, RESTORE_DONE)
        self.session.wait_for("document.querySelectorAll('.library-panel .book-card').length === 3")
        self.assertEqual(self.stored("books"), books_before)
        self.assertEqual({i: self.book_file(i) for i in IDS}, FILES)
        self.assertEqual(self.stored("snapshots"), {SNAPSHOT["id"]: SNAPSHOT})
        preferences = self.ok("store_get", {"collection": "settings", "id": "preferences"})
        self.assertEqual(json.loads(preferences), backup["preferences"])
        self.assertIsNone(self.session.run("arguments[0](localStorage.getItem('activeBook'))"))
