# Notes inside the real host, in the Uyghur interface: a selection on a page of an imported book is
# saved as a note that is in app.db and drawn again after a restart; copying puts the text on the
# system clipboard; the notes export writes the file at the path the save dialog returned.
import io
import json
import os
import shutil
import subprocess
import tempfile
import time
import zipfile

import fixtures
import x11
from pdf_files import make_pdf

NOTE = "A note written in the host"
NOTES_PANEL = "خاتىرە ۋە بەلگىلەر"
TEXT_COPIED = "تېكىست كۆچۈرۈلدى"
# The save dialog is titled with the action chosen.
EXPORT_TITLE = "خاتىرىلەرنى چىقىرىش"

# Selects the first line of page 1's text layer and lets go of the mouse there, as a drag would.
SELECT_LINE = """
  const done = arguments[0];
  const span = [...document.querySelectorAll('.pdf-page[data-page="1"] .textLayer span')].find((s) => s.textContent.trim());
  const range = document.createRange();
  range.selectNodeContents(span);
  const selection = document.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
  span.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
  done(selection.toString());
"""

# Types into a React-controlled field as the keyboard would.
FILL = """
  const [selector, text, done] = arguments;
  const field = document.querySelector(selector);
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
  done(true);
"""


class NotesInTheHost(fixtures.WebHostTestCase):
    def click(self, selector):
        """A real click through the driver, so that the page sees a user's gesture."""
        element = self.session.call("POST", "/element", {"using": "css selector", "value": selector})
        self.session.call("POST", f"/element/{next(iter(element.values()))}/click", {})

    def script_click(self, selector):
        self.session.run(f"document.querySelector({json.dumps(selector)}).click(); arguments[0](true)")

    def highlights(self):
        return self.db_rows("SELECT page, color, text_snippet, note FROM highlights")

    def wait_for_rows(self, expected, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline and self.highlights() != expected:
            time.sleep(0.1)
        self.assertEqual(self.highlights(), expected)

    def export_to(self, kind, path, complete):
        """Presses an export button, answers the save dialog with the path and waits until the file
        written there is complete."""
        self.script_click(f'.notes-export button[data-export="{kind}"]')
        deadline = time.time() + 30
        while not x11.window_ids(EXPORT_TITLE):
            self.assertLess(time.time(), deadline, "the save dialog did not open")
            time.sleep(0.1)
        # The dialog maps its name field a moment after its window appears.
        time.sleep(0.5)
        self.assertTrue(x11.type_into(EXPORT_TITLE, path))
        data = b""
        while not complete(data):
            self.assertLess(time.time(), deadline, f"{path} holds {data[:80]!r}")
            time.sleep(0.1)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    data = f.read()
        return data

    def test_a_note_is_stored_drawn_after_a_restart_copied_and_exported(self):
        folder = tempfile.mkdtemp(prefix="varek-notes-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "book.pdf"), "wb") as f:
            f.write(make_pdf(2, "Notes in the Host"))
        self.wait_for_shell()
        self.session.choose_file("input[type=file][multiple]", os.path.join(folder, "book.pdf"))
        self.session.wait_for("document.querySelector('.pdf-page.rendered[data-page=\"1\"] .textLayer span') !== null", 60)

        text = self.session.run(SELECT_LINE)
        self.assertTrue(text.strip())
        self.session.wait_for("document.querySelector('.selection-menu') !== null")
        self.click('.selection-menu [data-action="save"]')
        self.session.wait_for("document.querySelector('dialog.note-dialog') !== null")
        self.script_click(".note-dialog .note-color.blue")
        self.session.run(FILL, ".note-dialog textarea", NOTE)
        self.script_click(".note-dialog .button-row .primary")
        self.wait_for_rows([(1, "blue", text, NOTE)])
        self.session.wait_for("document.querySelectorAll('.pdf-page[data-page=\"1\"] .highlight-rect.blue').length > 0")

        self.restart()
        self.session.wait_for("document.querySelector('.pdf-page.rendered[data-page=\"1\"]') !== null", 60)
        self.assertEqual(self.highlights(), [(1, "blue", text, NOTE)])
        self.session.wait_for("document.querySelectorAll('.pdf-page[data-page=\"1\"] .highlight-rect.blue').length > 0")
        [(record,)] = self.db_rows("SELECT data_json FROM books")
        book = json.loads(record)
        self.assertEqual([(a["page"], a["text"], a["note"], a["color"]) for a in book["annotations"]], [(1, text, NOTE, "blue")])

        # Copying: the system clipboard holds the selected text and the toast says text was copied.
        self.session.run(SELECT_LINE)
        self.session.wait_for("document.querySelector('.selection-menu') !== null")
        self.click('.selection-menu [data-action="copy"]')
        self.assertEqual(self.session.wait_for("document.querySelector('.toast')?.innerText.trim()"), TEXT_COPIED)
        copied = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True, timeout=10)
        self.assertEqual(copied.stdout, text)

        self.script_click(f'.reader-heading button[aria-label="{NOTES_PANEL}"]')
        self.session.wait_for("document.querySelector('.notes-export') !== null")
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "notes-panel.png"))

        author = f"{book['author']}\n\n" if book["author"] else ""
        expected = f"# {book['title']}\n\n{author}## بەت 1\n\n> {text}\n\n{NOTE}\n\n## خەتكۈچلەر\n\n\n".encode("utf-8")
        markdown = self.export_to("md", os.path.join(folder, "notes.md"), lambda data: len(data) >= len(expected))
        self.assertEqual(markdown, expected)

        word = self.export_to("docx", os.path.join(folder, "notes.docx"), lambda data: zipfile.is_zipfile(io.BytesIO(data)))
        with zipfile.ZipFile(os.path.join(folder, "notes.docx")) as archive:
            self.assertEqual(archive.namelist(), ["[Content_Types].xml", "_rels/.rels", "word/document.xml"])
            document = archive.read("word/document.xml").decode("utf-8")
        self.assertTrue(word.startswith(b"PK\x03\x04"))
        self.assertIn(f">{NOTE}</w:t>", document)
        self.assertIn('<w:highlight w:val="cyan"/>', document)
        self.assertEqual(sorted(os.listdir(folder)), ["book.pdf", "notes.docx", "notes.md"])
        self.assertIsNone(self.session.run("arguments[0](document.querySelector('.toast.error')?.innerText ?? null)"))
