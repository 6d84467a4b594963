# The page inside its window: it never leaves our own origin (a dropped file or a link elsewhere
# opens nothing), and a new document starts without the listeners of the one before it.
import time

import fixtures
import x11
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
        self.assertTrue(wait_until(lambda: not x11.window_ids("probe")), "the window stayed open")
