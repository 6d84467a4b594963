# Snapshots inside the real host, in the Uyghur interface: an area dragged with the real pointer over
# a page of an imported book and a whole page are kept with the book; both are rows of the
# snapshots table whose records hold PNGs of the sizes the preview showed, and the book's panel
# lists them again after a restart, where Ctrl+Shift+C typed on the real keyboard captures a page.
import base64
import json
import os
import shutil
import struct
import tempfile
import time

import fixtures
from pdf_files import make_pdf

AREA = "بىر رايوننى تاللاش"
FULL_PAGE = "پۈتۈن بەتنى سۈرەتكە ئېلىش"
SNAPSHOTS = "سۈرەتلەر"

# The zoom choice set to "actual size", as a person choosing it would: the page is 612 by 792 CSS
# pixels whatever the window, and the area notice shown in area mode cannot resize it.
ACTUAL_SIZE = """
  const done = arguments[0];
  const select = document.querySelector('select.fit-choice');
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, 'actual');
  select.dispatchEvent(new Event('change', { bubbles: true }));
  done(true);
"""

PAGE_BOX = """
  const done = arguments[0];
  const box = document.querySelector('.pdf-page[data-page="1"]').getBoundingClientRect();
  done({ x: box.x, y: box.y, width: box.width, height: box.height });
"""


def png_size(data):
    is_png = data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24]) if is_png else None


class SnapshotsInTheHost(fixtures.WebHostTestCase):
    def element(self, selector):
        found = self.session.call("POST", "/element", {"using": "css selector", "value": selector})
        return next(iter(found.values()))

    def click(self, selector):
        """A real click through the driver."""
        self.session.call("POST", f"/element/{self.element(selector)}/click", {})

    def preview_size(self):
        text = self.session.wait_for("document.querySelector('dialog.snapshot-preview[open] .snapshot-size')?.textContent")
        width, height = text.split(" × ")
        return int(width), int(height)

    def keep(self):
        self.click("dialog.snapshot-preview .button-row .primary")
        self.session.wait_for("document.querySelector('dialog.snapshot-preview') === null")

    def stored(self, count, timeout=20):
        deadline = time.time() + timeout
        rows = []
        while time.time() < deadline:
            rows = self.db_rows("SELECT id, book_id, page, created_at, data_json FROM snapshots ORDER BY created_at")
            if len(rows) == count:
                return rows
            time.sleep(0.1)
        self.fail(f"app.db holds {len(rows)} snapshots, not {count}")

    def test_kept_snapshots_are_in_app_db_and_listed_after_a_restart(self):
        folder = tempfile.mkdtemp(prefix="varek-snapshots-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "book.pdf"), "wb") as f:
            f.write(make_pdf(2, "Snapshots in the Host"))
        self.wait_for_shell()
        self.session.choose_file("input[type=file][multiple]", os.path.join(folder, "book.pdf"))
        self.session.wait_for("document.querySelector('.pdf-page.rendered[data-page=\"1\"]') !== null", 60)
        self.session.run(ACTUAL_SIZE)
        self.session.wait_for("document.querySelector('select.fit-choice').value === 'custom'"
                              " && document.querySelector('.pdf-page.rendered[data-page=\"1\"]')?.clientWidth === 612", 30)

        # The area from a quarter of the page across and down to its centre, with the real pointer.
        self.click(f'button[aria-label="{AREA}"]')
        self.session.wait_for("document.querySelector('.area-notice') && document.querySelector('.pdf-page[data-page=\"1\"] .capture-layer')")
        box = self.session.run(PAGE_BOX)
        self.assertEqual((box["width"], box["height"]), (612, 792))
        start = (round(box["x"] + 153), round(box["y"] + 198))
        self.session.call("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [
                {"type": "pointerMove", "origin": "viewport", "x": start[0], "y": start[1]},
                {"type": "pointerDown", "button": 0},
                {"type": "pointerMove", "origin": "pointer", "x": 80, "y": 100, "duration": 50},
                {"type": "pointerMove", "origin": "viewport", "x": start[0] + 153, "y": start[1] + 198, "duration": 50},
                {"type": "pointerUp", "button": 0},
            ],
        }]})
        self.session.call("DELETE", "/actions")
        # A US letter page at 150 DPI is 1275 × 1650; a quarter of it across and down is 318.75 by
        # 412.5 pixels, rounded.
        width, height = self.preview_size()
        self.assertEqual((width, height), (319, 413))
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "snapshot-preview.png"))
        self.keep()
        self.assertEqual(self.session.wait_for("document.querySelector('.toast')?.innerText.trim()"), "ساقلاندى")
        self.assertIsNone(self.session.run("arguments[0](document.querySelector('.area-notice'))"))

        self.click(f'button[aria-label="{FULL_PAGE}"]')
        self.assertEqual(self.preview_size(), (1275, 1650))
        self.keep()

        [(book_id,)] = self.db_rows("SELECT id FROM books")
        rows = self.stored(2)
        self.restart()
        self.assertEqual(self.stored(2), rows)
        pictures = []
        for snapshot_id, row_book, page, created_at, data_json in rows:
            record = json.loads(data_json)
            self.assertEqual(sorted(record), ["bookId", "createdAt", "id", "image", "page"])
            self.assertEqual((record["id"], record["bookId"], record["page"], record["createdAt"]), (snapshot_id, row_book, page, created_at))
            self.assertEqual((row_book, page), (book_id, 1))
            prefix = "data:image/png;base64,"
            self.assertTrue(record["image"].startswith(prefix))
            pictures.append(png_size(base64.b64decode(record["image"][len(prefix):])))
        self.assertEqual(pictures, [(width, height), (1275, 1650)])

        self.session.wait_for("document.querySelector('.pdf-page.rendered[data-page=\"1\"]') !== null", 60)
        self.click(f'.reader-heading button[aria-label="{SNAPSHOTS}"]')
        shown = self.session.wait_for("""(() => {
          const images = [...document.querySelectorAll('aside[data-panel="snapshots"] .snapshot-card img')];
          return images.length === 2 && images.every((img) => img.complete && img.naturalWidth > 0)
            && images.map((img) => [img.naturalWidth, img.naturalHeight]);
        })()""")
        self.assertEqual(shown, [[width, height], [1275, 1650]])
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "snapshot-panel.png"))

        # Ctrl+Shift+C typed with the real keyboard captures the current page; Escape closes the preview.
        keys = [("keyDown", "\ue009"), ("keyDown", "\ue008"), ("keyDown", "c"), ("keyUp", "c"), ("keyUp", "\ue008"), ("keyUp", "\ue009")]
        self.session.call("POST", "/actions", {"actions": [{
            "type": "key", "id": "keyboard", "actions": [{"type": kind, "value": value} for kind, value in keys]}]})
        self.assertEqual(self.preview_size(), (1275, 1650))
        self.session.call("POST", "/actions", {"actions": [{
            "type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": "\ue00c"}, {"type": "keyUp", "value": "\ue00c"}]}]})
        self.session.call("DELETE", "/actions")
        self.session.wait_for("document.querySelector('dialog.snapshot-preview') === null")
        self.assertEqual(len(self.stored(2)), 2)
