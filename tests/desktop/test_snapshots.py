# Snapshots inside the real host, in the Uyghur interface: an area dragged with the real pointer over
# a page of an imported book and a whole page are kept with the book; both are rows of the
# snapshots table whose records hold PNGs of the sizes the preview showed, and the book's panel
# lists them again after a restart.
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
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

# The zoom choice set to "fit page", as a person choosing it would: the whole page is on screen.
FIT_PAGE = """
  const done = arguments[0];
  const select = document.querySelector('select.fit-choice');
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, 'page');
  select.dispatchEvent(new Event('change', { bubbles: true }));
  done(true);
"""

PAGE_BOX = """
  const done = arguments[0];
  const box = document.querySelector('.pdf-page[data-page="1"]').getBoundingClientRect();
  done({ width: box.width, height: box.height });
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
        self.session.run(FIT_PAGE)
        self.session.wait_for("document.querySelector('select.fit-choice').value === 'page'"
                              " && document.querySelector('.pdf-page.rendered[data-page=\"1\"]') !== null", 30)

        # An area from the page's centre a quarter of the page across and down, with the real pointer.
        self.click(f'button[aria-label="{AREA}"]')
        self.session.wait_for("document.querySelector('.pdf-page[data-page=\"1\"] .capture-layer') !== null")
        box = self.session.run(PAGE_BOX)
        layer = self.element('.pdf-page[data-page="1"] .capture-layer')
        self.session.call("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [
                {"type": "pointerMove", "origin": {ELEMENT: layer}, "x": 0, "y": 0},
                {"type": "pointerDown", "button": 0},
                {"type": "pointerMove", "origin": "pointer", "x": round(box["width"] / 8), "y": round(box["height"] / 8), "duration": 50},
                {"type": "pointerMove", "origin": "pointer", "x": round(box["width"] / 8), "y": round(box["height"] / 8), "duration": 50},
                {"type": "pointerUp", "button": 0},
            ],
        }]})
        self.session.call("DELETE", "/actions")
        # A US letter page at 150 DPI is 1275 × 1650; the quarter dragged is a pixel or two off
        # where the pointer's whole positions round.
        width, height = self.preview_size()
        self.assertAlmostEqual(width, 1275 / 4, delta=4)
        self.assertAlmostEqual(height, 1650 / 4, delta=4)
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
