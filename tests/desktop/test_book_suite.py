# Books rebuilt from tests of the W3C EPUB 3 suite, read in the real host's web view (WebKitGTK) under
# its page policy: style attributes drawn as the book's own rules, a contents entry hidden in the page
# but kept in the panel, pictures refused with the reader's words, titles and authors in their directions.
import json
import os
import shutil
import subprocess
import tempfile

import fixtures
from test_text_books import BookHostTestCase


def suite_books():
    """The books as files in a folder of their own, and what each shows when it passes."""
    folder = tempfile.mkdtemp(prefix="varek-suite-")
    subprocess.run(["node", os.path.join(fixtures.REPO, "tools", "make-suite-epubs.mjs"), folder],
                   check=True, capture_output=True, timeout=120)
    with open(os.path.join(folder, "suite.json"), encoding="utf-8") as f:
        return folder, json.load(f)


LIBRARY_FACTS = """
  const card = document.querySelector(".book-card.current");
  arguments[0]({ title: getComputedStyle(card.querySelector(".book-title-text")).direction,
                 author: getComputedStyle(card.querySelector(".book-author")).direction });
"""

CONTENTS = """
  const done = arguments[0];
  document.querySelector(".reader-heading .icon-button").click();
  const read = () => {
    const titles = [...document.querySelectorAll(".toc-entry .toc-title")].map((title) => title.textContent);
    if (titles.length > 0) done(titles); else requestAnimationFrame(read);
  };
  read();
"""


class SuiteBooksInTheHost(BookHostTestCase):
    def test_suite_books_pass_as_their_tests_ask(self):
        folder, suite = suite_books()
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        self.watch_policy_violations()
        failed = []
        for book in suite["books"]:
            expect = book["expect"]
            before = self.session.run("arguments[0](localStorage.getItem('activeBook'))")
            with open(os.path.join(folder, book["name"] + ".epub"), "rb") as f:
                self.choose_book(book["name"] + ".epub", f.read())
            self.session.wait_for(
                f"localStorage.getItem('activeBook') !== {json.dumps(before)} && "
                "document.querySelector('.text-page[data-page=\"1\"]') !== null && "
                "document.querySelector(`.book-card.current[data-book-id=\"${localStorage.getItem('activeBook')}\"]`) !== null",
                timeout=30)
            facts = self.session.run(f"arguments[0](({suite['readerFacts']})())")
            facts.update(self.session.run(LIBRARY_FACTS))
            if "contents" in expect:
                facts["contents"] = self.session.run(CONTENTS)
            shown = {key: facts[key] for key in expect}
            if shown != expect:
                failed.append((book["name"], shown, expect))
            if book["name"] == "css-epub-writing-mode":
                self.session.screenshot(os.path.join(fixtures.artefact_dir(), "suite-writing-mode.png"))
        self.assertEqual(failed, [])
        self.assertEqual(self.session.run("arguments[0](window.__violations)"), [], "nothing blocked by the page policy")
