# The card designer inside the real host: "Copy image" puts the drawn card on the X clipboard
# through clipboard_image, the card fonts are served from the packed assets, and a user font added
# from a file is stored in app.db and listed as missing once its bytes are gone.
import os
import shutil
import sqlite3
import subprocess
import tempfile

import fixtures

UG_COPIED = "رەسىم كۆچۈرۈلدى"
UG_FONT_ADDED = "خەت نۇسخىسى قوشۇلدى"
UG_FONT_MISSING = "خەت نۇسخىسىنىڭ ھۆججىتى يوق"

OPEN_NEW_DESIGN = """
  const done = arguments[arguments.length - 1];
  document.querySelector(".header-actions button").click();
  const started = Date.now();
  (function next() {
    const create = document.querySelector(".designs-toolbar .primary");
    if (create) { create.click(); done(true); }
    else if (Date.now() - started > 10000) done(false);
    else setTimeout(next, 50);
  })();
"""

TYPE_QUOTE = """
  const field = document.querySelector(".designer-controls textarea");
  const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set;
  set.call(field, arguments[0]);
  field.dispatchEvent(new Event("input", { bubbles: true }));
  arguments[arguments.length - 1](true);
"""


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", data[:16]
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


class DesignerInHost(fixtures.WebHostTestCase):
    def open_designer(self, quote=None):
        self.wait_for_shell()
        self.assertTrue(self.session.run(OPEN_NEW_DESIGN))
        self.session.wait_for("document.querySelector('.designer-controls textarea') !== null")
        if quote is not None:
            self.session.run(TYPE_QUOTE, quote)

    def close_designer(self):
        self.session.run("document.querySelector('.designer-dialog .modal-heading button').click();"
                         "arguments[arguments.length - 1](true);")
        self.session.wait_for("document.querySelector('.designer-dialog') === null")

    def test_copy_image_puts_the_drawn_card_on_the_clipboard(self):
        self.open_designer("كىتاب — بىلىم بۇلىقى")
        self.session.wait_for("""(() => {
            const canvas = document.querySelector(".designer-canvas canvas");
            return canvas !== null && canvas.width === 1080 && canvas.height === 1350;
        })()""")
        # The preloaded card fonts came from the packed assets.
        fonts = self.session.wait_for("""document.fonts.check('40px "UKIJ Kufi"', "ئا") &&
            document.fonts.check('700 40px "UKIJ Tuz"', "ئا") && "loaded" """)
        self.assertEqual(fonts, "loaded")
        self.session.run("[...document.querySelectorAll('.designer-actions button')][2].click();"
                         "arguments[arguments.length - 1](true);")
        toast = self.session.wait_for("document.querySelector('.toast')?.textContent")
        self.assertIn(UG_COPIED, toast)
        pasted = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"],
                                capture_output=True, timeout=20)
        self.assertEqual(pasted.returncode, 0, pasted.stderr)
        self.assertEqual(png_size(pasted.stdout), (1080, 1350))
        self.close_designer()

    def test_a_user_font_is_stored_and_listed_as_missing_without_its_bytes(self):
        folder = tempfile.mkdtemp(prefix="varek-font-")
        try:
            font_file = os.path.join(folder, "My Hand.ttf")
            shutil.copy("/usr/share/fonts/truetype/fonts-ukij-uyghur/UKIJZilwa.ttf", font_file)
            self.open_designer()
            self.session.choose_file('.designer-dialog input[type="file"][accept^=".ttf"]', font_file)
            toast = self.session.wait_for("document.querySelector('.toast')?.textContent", timeout=60)
            self.assertIn(UG_FONT_ADDED, toast)
            self.session.wait_for("""[...document.querySelectorAll('.designer-font-name')]
                .some((name) => name.textContent === "My Hand")""")
            listed = self.db_rows("SELECT value FROM settings WHERE key = 'fonts'")
            self.assertEqual(len(listed), 1)
            self.assertIn('"name":"My Hand"', listed[0][0])
            stored = self.db_rows("SELECT key, length(value) FROM settings WHERE key LIKE 'font:%'")
            self.assertEqual(len(stored), 1)
            self.assertGreater(stored[0][1], os.path.getsize(font_file))  # Base64 of the whole file
            self.close_designer()

            # The bytes are gone (as after a failed restore of the settings): the list says so.
            db = sqlite3.connect(os.path.join(self.app_folder, "app.db"), timeout=10)
            with db:
                db.execute("DELETE FROM settings WHERE key = ?", (stored[0][0],))
            db.close()
            self.restart()
            self.open_designer()
            missing = self.session.wait_for("""(() => {
                const option = [...document.querySelectorAll('.designer-font')]
                  .find((o) => o.querySelector('.designer-font-name')?.textContent === "My Hand");
                return option?.querySelector('.designer-font-missing')?.textContent;
            })()""")
            self.assertEqual(missing, UG_FONT_MISSING)
            self.close_designer()
        finally:
            shutil.rmtree(folder, ignore_errors=True)
