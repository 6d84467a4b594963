# Escape typed in the reader's search field closes the search bar inside the real host: with each
# of the side panels of a PDF open and with none, and at the end of a long session of keys, kept
# and failed snapshots, an area capture, a change of reading mode and the library's own search,
# also while a celebration is shown.
import json
import os
import shutil
import tempfile
import time

import fixtures
from pdf_files import make_pdf

PANELS = ["contents", "bookmarks", "notes", "snapshots"]
FULL_PAGE = "پۈتۈن بەتنى سۈرەتكە ئېلىش"
SNAPSHOTS = "سۈرەتلەر"
CONTROL, SHIFT, ESCAPE, BACKSPACE, ENTER = "\ue009", "\ue008", "\ue00c", "\ue003", "\ue007"

# The next picture the canvas encodes comes back empty, as from an engine that cannot encode it.
FAIL_NEXT_ENCODING = """
  const done = arguments[0];
  const encode = HTMLCanvasElement.prototype.toBlob;
  HTMLCanvasElement.prototype.toBlob = function (callback) {
    HTMLCanvasElement.prototype.toBlob = encode;
    callback(null);
  };
  done(true);
"""

PAGE_BOX = """
  const done = arguments[0];
  const box = document.querySelector('.pdf-page[data-page="1"]').getBoundingClientRect();
  done({ x: box.x, y: box.y, width: box.width, height: box.height });
"""


class KeyboardTestCase(fixtures.WebHostTestCase):
    def keys(self, *values):
        actions = [{"type": kind, "value": value} for value in values for kind in ("keyDown", "keyUp")]
        self.session.call("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def chord(self, *keys):
        """The keys held down together, the last one pressed and all let go in reverse order."""
        actions = [{"type": "keyDown", "value": key} for key in keys] + [{"type": "keyUp", "value": key} for key in reversed(keys)]
        self.session.call("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def control(self, key):
        self.chord(CONTROL, key)

    def element(self, selector):
        found = self.session.call("POST", "/element", {"using": "css selector", "value": selector})
        return next(iter(found.values()))

    def click(self, selector):
        self.session.call("POST", f"/element/{self.element(selector)}/click", {})

    def pointer(self, actions):
        self.session.call("POST", "/actions", {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}]})
        self.session.call("DELETE", "/actions")

    def open_pdf(self, pages, title):
        folder = tempfile.mkdtemp(prefix="varek-escape-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "book.pdf"), "wb") as f:
            f.write(make_pdf(pages, title))
        self.wait_for_shell()
        self.session.choose_file("input[type=file][multiple]", os.path.join(folder, "book.pdf"))
        self.session.wait_for("document.querySelector('.pdf-page.rendered[data-page=\"1\"]') !== null", 60)

    def keep_full_page(self):
        self.click(f'button[aria-label="{FULL_PAGE}"]')
        self.session.wait_for("document.querySelector('dialog.snapshot-preview[open] .snapshot-size') !== null", 30)
        self.click("dialog.snapshot-preview .button-row .primary")
        self.session.wait_for("document.querySelector('dialog.snapshot-preview') === null", 30)

    def escape_closes_the_search_bar(self, query):
        self.session.wait_for("document.activeElement?.matches('.search-field') === true")
        # A bar closed by Escape may keep its query: the new one replaces it.
        self.control("a")
        self.keys(*query)
        self.session.wait_for(f"document.querySelector('.search-field').value === {json.dumps(query)}")
        self.keys(ESCAPE)
        self.session.wait_for("document.querySelector('.search-bar') === null", 5)


class SearchEscapeInTheHost(KeyboardTestCase):
    def click_panel(self, index):
        self.click(f".reader-heading .reader-actions button:nth-of-type({index + 1})")

    def test_escape_in_the_search_field_closes_the_bar_with_any_panel_open(self):
        self.open_pdf(2, "Escape in the Host")
        # A kept snapshot, so that the snapshots panel lists a card.
        self.keep_full_page()
        for index, panel in [(None, None)] + list(enumerate(PANELS)):
            with self.subTest(panel=panel):
                if index is not None:
                    self.click_panel(index)
                    self.session.wait_for(f"document.querySelector('aside[data-panel=\"{panel}\"]') !== null")
                self.control("f")
                self.escape_closes_the_search_bar("host")
                if index is not None:
                    self.click_panel(index)
                    self.session.wait_for(f"document.querySelector('aside[data-panel=\"{panel}\"]') === null")


class SearchEscapeAfterALongSession(KeyboardTestCase):
    def book(self):
        [(record,)] = self.db_rows("SELECT data_json FROM books")
        return json.loads(record)

    def wait_for_book(self, check, what, timeout=20):
        deadline = time.time() + timeout
        while not check(self.book()):
            if time.time() > deadline:
                self.fail(f"the stored book never had {what}")
            time.sleep(0.1)

    def test_escape_closes_the_bar_after_snapshots_modes_bookmarks_and_the_library(self):
        self.open_pdf(10, "A Long Session")
        self.keep_full_page()
        # A capture whose picture cannot be encoded: the error toast, and no preview.
        self.session.run(FAIL_NEXT_ENCODING)
        self.click(f'button[aria-label="{FULL_PAGE}"]')
        self.session.wait_for("document.querySelector('.toast.error') !== null", 30)
        self.assertIsNone(self.session.run("arguments[0](document.querySelector('dialog.snapshot-preview'))"))

        self.click(f'.reader-heading button[aria-label="{SNAPSHOTS}"]')
        self.session.wait_for("document.querySelectorAll('aside[data-panel=\"snapshots\"] .snapshot-card').length === 1")

        # An area dragged over the first page after Ctrl+Shift+S; Escape closes its preview.
        self.chord(CONTROL, SHIFT, "s")
        self.session.wait_for("document.querySelector('.pdf-page[data-page=\"1\"] .capture-layer') !== null")
        box = self.session.run(PAGE_BOX)
        start = (round(box["x"] + box["width"] * 0.2), round(box["y"] + 40))
        self.pointer([
            {"type": "pointerMove", "origin": "viewport", "x": start[0], "y": start[1]},
            {"type": "pointerDown", "button": 0},
            {"type": "pointerMove", "origin": "pointer", "x": 60, "y": 40, "duration": 50},
            {"type": "pointerMove", "origin": "viewport", "x": start[0] + 120, "y": start[1] + 80, "duration": 50},
            {"type": "pointerUp", "button": 0},
        ])
        self.session.wait_for("document.querySelector('dialog.snapshot-preview[open] .snapshot-size') !== null", 30)
        self.keys(ESCAPE)
        self.session.wait_for("document.querySelector('dialog.snapshot-preview') === null")

        # Two pages and back, chosen in the mode list; a click on the page takes the focus from it.
        for mode in ["double", "continuous"]:
            self.click(f"select.mode-choice option[value=\"{mode}\"]")
            self.wait_for_book(lambda book, mode=mode: book["progress"]["mode"] == mode, f"the mode {mode}")
        box = self.session.run(PAGE_BOX)
        self.pointer([
            {"type": "pointerMove", "origin": "viewport", "x": round(box["x"] + box["width"] / 2), "y": round(box["y"] + box["height"] * 0.8)},
            {"type": "pointerDown", "button": 0},
            {"type": "pointerUp", "button": 0},
        ])
        self.session.wait_for("!document.activeElement?.matches('select')")

        self.keys("b")
        self.wait_for_book(lambda book: len(book["bookmarks"]) == 1, "a bookmark")
        self.keys("b")
        self.wait_for_book(lambda book: book["bookmarks"] == [], "no bookmark")
        self.control("d")
        self.wait_for_book(lambda book: book["favorite"] is True, "the favourite flag")
        self.control("d")
        self.wait_for_book(lambda book: book["favorite"] is False, "the favourite flag off")

        self.chord(CONTROL, SHIFT, "b")
        self.session.wait_for("document.querySelector('.library-panel') === null")
        self.chord(CONTROL, SHIFT, "b")
        self.session.wait_for("document.querySelector('.library-panel') !== null")
        self.click(".library-search input")
        self.keys("q")
        self.session.wait_for("document.querySelector('.library-search input').value === 'q'")
        self.keys(BACKSPACE)
        self.session.wait_for("document.querySelector('.library-search input').value === ''")

        self.control("f")
        self.control("f")
        self.escape_closes_the_search_bar("Snap 7b")
        self.assertFalse(self.session.run("arguments[0](document.activeElement?.matches('.search-field') ?? false)"))

        # The last page finishes the book and its achievement is celebrated; Escape in the search
        # field closes the banner and the bar together.
        self.click(".page-field")
        self.control("a")
        self.keys("1", "0", ENTER)
        self.session.wait_for("document.querySelector('.celebration-banner') !== null", 30)
        self.control("f")
        self.escape_closes_the_search_bar("Snap 7b")
        self.assertIsNone(self.session.run("arguments[0](document.querySelector('.celebration-banner'))"))
