# The page inside its window: it never leaves our own origin (a dropped file or a link elsewhere
# opens nothing), and a new document starts without the listeners of the one before it.
import os
import tempfile
import time

import fixtures
import webdriver
import x11
import xdnd
from test_framework import ProbeTestCase


def wait_until(condition, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        try:
            if condition():
                return True
        except Exception:
            pass
        time.sleep(0.1)
    return False


class StaysOnOwnOrigin(ProbeTestCase):
    def test_navigation_away_from_our_pages_is_refused(self):
        # What the web view would do with a dropped file the page did not take: open it.
        for target in ["file:///etc/hostname", "http://127.0.0.1:9/", "about:srcdoc-not-ours"]:
            with self.subTest(target=target):
                script = """
                  const [target, done] = arguments;
                  window.__sameDocument = true;
                  location.href = target;
                  setTimeout(() => done(true), 300);
                """
                self.session.run(script, target)
                time.sleep(0.5)
                state = self.session.run(
                    "arguments[0]({ href: location.href, same: window.__sameDocument === true })")
                self.assertEqual(state, {"href": fixtures.PAGE, "same": True})


class DroppedFile(ProbeTestCase):
    def test_a_dropped_file_reaches_the_page_and_opens_nothing(self):
        # The page takes the drop event but leaves its default action alone: the view would then
        # open the file itself unless the host refuses that navigation.
        script = """
          const done = arguments[0];
          window.__sameDocument = true;
          window.__drops = [];
          document.addEventListener("dragover", (e) => e.preventDefault());
          document.addEventListener("drop", (e) => {
            window.__drops.push(Array.from(e.dataTransfer.types));
          });
          done(true);
        """
        self.assertTrue(self.session.run(script))
        folder = tempfile.mkdtemp(prefix="varek-drop-")
        book = os.path.join(folder, "varek-dropped-book.pdf")
        with open(book, "wb") as out:
            out.write(b"%PDF-1.4\n")
        steps = xdnd.drop_file("probe", "file://" + book)
        self.assertIn("sent", steps)
        self.assertTrue(wait_until(lambda: self.session.run("arguments[0](window.__drops.length)") > 0), steps)
        time.sleep(0.5)
        state = self.session.run(
            "arguments[0]({ href: location.href, same: window.__sameDocument === true, drops: window.__drops })")
        self.assertEqual(state["href"], fixtures.PAGE)
        self.assertTrue(state["same"])
        self.assertEqual(len(state["drops"]), 1)
        self.assertIn("Files", state["drops"][0])


class ReloadedPage(ProbeTestCase):
    def test_a_close_request_after_a_reload_closes_the_window_without_a_hook(self):
        script = """
          const done = arguments[0];
          window.__VAREK__.listen("varek:close-requested", () => {}).then(() => done(true), (e) => done(String(e)));
        """
        self.assertTrue(self.session.run(script))
        self.session.run("window.__oldDocument = true; setTimeout(() => location.reload(), 50); arguments[0](true)")
        # The new document has no hook of its own: the host must not keep the old one's.
        self.assertTrue(wait_until(lambda: self.session.run(
            "arguments[0](!window.__oldDocument && document.readyState === 'complete' && !!window.__VAREK__)")))
        self.assertGreater(x11.request_close("probe"), 0)
        self.assertTrue(wait_until(self.own_window_closed), "the window stayed open")

    def own_window_closed(self):
        # Asked of this session, not by title: another program's window may still carry the title.
        try:
            self.session.call("GET", "/window", timeout=5)
            return False
        except webdriver.WebDriverError as error:
            return "invalid session id" in str(error) or "no such window" in str(error)
