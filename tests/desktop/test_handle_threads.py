# The application handle used from a thread other than the window thread: window requests and
# events are posted to the window thread and answered there.
from test_framework import ProbeTestCase


class HandleFromAnotherThread(ProbeTestCase):
    def test_window_requests_and_events_from_a_thread(self):
        script = """
          const done = arguments[0];
          window.__VAREK__.listen("probe:thread", (payload) => done(payload)).then(
            () => window.__VAREK__.invoke("from_thread", {}), (e) => done(String(e)));
        """
        answer = self.session.run(script, timeout=20)
        self.assertEqual(answer, {
            "window": True, "hidden": "ok", "shown": "ok",
            "badName": "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.",
        })
        self.assertEqual(self.session.run("arguments[0](document.visibilityState)"), "visible")
