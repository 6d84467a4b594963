# Escape typed in the reader's search field closes the search bar inside the real host, with each
# of the side panels of a PDF open and with none (keys through the driver's keyboard).
import os
import shutil
import tempfile

import fixtures
from pdf_files import make_pdf

PANELS = ["contents", "bookmarks", "notes", "snapshots"]
FULL_PAGE = "پۈتۈن بەتنى سۈرەتكە ئېلىش"


class SearchEscapeInTheHost(fixtures.WebHostTestCase):
    def keys(self, *values):
        actions = [{"type": kind, "value": value} for value in values for kind in ("keyDown", "keyUp")]
        self.session.call("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def control(self, key):
        actions = [{"type": "keyDown", "value": "\ue009"}, {"type": "keyDown", "value": key},
                   {"type": "keyUp", "value": key}, {"type": "keyUp", "value": "\ue009"}]
        self.session.call("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def click(self, selector):
        found = self.session.call("POST", "/element", {"using": "css selector", "value": selector})
        self.session.call("POST", f"/element/{next(iter(found.values()))}/click", {})

    def click_panel(self, index):
        self.click(f".reader-heading .reader-actions button:nth-of-type({index + 1})")

    def test_escape_in_the_search_field_closes_the_bar_with_any_panel_open(self):
        folder = tempfile.mkdtemp(prefix="varek-escape-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "book.pdf"), "wb") as f:
            f.write(make_pdf(2, "Escape in the Host"))
        self.wait_for_shell()
        self.session.choose_file("input[type=file][multiple]", os.path.join(folder, "book.pdf"))
        self.session.wait_for("document.querySelector('.pdf-page.rendered[data-page=\"1\"]') !== null", 60)
        # A kept snapshot, so that the snapshots panel lists a card.
        self.click(f'button[aria-label="{FULL_PAGE}"]')
        self.session.wait_for("document.querySelector('dialog.snapshot-preview[open] .snapshot-size') !== null", 30)
        self.click("dialog.snapshot-preview .button-row .primary")
        self.session.wait_for("document.querySelector('dialog.snapshot-preview') === null", 30)
        for index, panel in [(None, None)] + list(enumerate(PANELS)):
            with self.subTest(panel=panel):
                if index is not None:
                    self.click_panel(index)
                    self.session.wait_for(f"document.querySelector('aside[data-panel=\"{panel}\"]') !== null")
                self.control("f")
                self.session.wait_for("document.activeElement?.matches('.search-field') === true")
                # A bar closed by Escape may keep its query: the new one replaces it.
                self.control("a")
                self.keys("h", "o", "s", "t")
                self.session.wait_for("document.querySelector('.search-field').value === 'host'")
                self.keys("\ue00c")
                self.session.wait_for("document.querySelector('.search-bar') === null", 5)
                if index is not None:
                    self.click_panel(index)
                    self.session.wait_for(f"document.querySelector('aside[data-panel=\"{panel}\"]') === null")
