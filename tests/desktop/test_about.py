# The about dialog's web-site link in the real host: it starts the desktop's URL opener (a stand-in
# xdg-open of the test's own, the only program on PATH) with exactly the maker's address as its one
# argument and leaves the window where it was; with no opener the error line shows, and a later
# attempt that works hides it again.
import os
import shutil
import tempfile
import time

import fixtures

ABOUT_LABEL = "بىز ھەققىدە"  # aboutUs in Uyghur, the language the interface starts in
ADDRESS = "https://orvel.dev"

OPENER = """#!/bin/sh
# Stand-in URL opener: records how it was called (PATH holds nothing else, hence /bin/mv).
{ printf '%s\\n' "$#"; for argument in "$@"; do printf '%s\\n' "$argument"; done; } > "{record}.part"
/bin/mv "{record}.part" "{record}"
"""


class AboutLinkOpensTheSite(fixtures.WebHostTestCase):
    @classmethod
    def setUpClass(cls):
        cls.bin = tempfile.mkdtemp(prefix="varek-opener-")
        cls.record = os.path.join(cls.bin, "opened")
        cls.opener = os.path.join(cls.bin, "xdg-open")
        cls.put_opener()
        cls.extra_env = {"PATH": cls.bin}
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.bin, ignore_errors=True)

    @classmethod
    def put_opener(cls):
        with open(cls.opener, "w") as f:
            f.write(OPENER.replace("{record}", cls.record))
        os.chmod(cls.opener, 0o755)

    def click(self, selector):
        element = self.session.call("POST", "/element", {"using": "css selector", "value": selector})
        self.session.call("POST", f"/element/{next(iter(element.values()))}/click", {})

    def opened(self):
        deadline = time.time() + 10
        while not os.path.exists(self.record):
            if time.time() > deadline:
                self.fail("the opener was not started")
            time.sleep(0.05)
        with open(self.record) as f:
            lines = f.read().splitlines()
        os.remove(self.record)
        return lines[1:1 + int(lines[0])]

    def test_the_link_starts_the_opener_and_a_missing_one_shows_the_error_line(self):
        self.wait_for_shell()
        self.click(f'.header-actions button[aria-label="{ABOUT_LABEL}"]')
        self.session.wait_for("document.querySelector('dialog.about-dialog .about-link') !== null")
        page = self.session.run("arguments[0](location.href)")

        steps = [
            ("the opener is there", True),
            ("no opener on PATH", False),
            ("the opener is back", True),
        ]
        for name, present in steps:
            with self.subTest(name):
                if present:
                    self.put_opener()
                elif os.path.exists(self.opener):
                    os.remove(self.opener)
                self.click("dialog.about-dialog .about-link")
                if present:
                    self.assertEqual(self.opened(), [ADDRESS])
                    self.session.wait_for("document.querySelector('.about-error') === null")
                else:
                    text = self.session.wait_for(
                        "document.querySelector('.about-error[role=alert]')?.textContent")
                    self.assertIn("orvel.dev", text)
                    self.session.screenshot(os.path.join(fixtures.artefact_dir(), "about-ug.png"))
                self.assertEqual(self.session.run("arguments[0](location.href)"), page)
        self.assertEqual(self.session.run("arguments[0](document.querySelectorAll('dialog[open]').length)"), 1)
