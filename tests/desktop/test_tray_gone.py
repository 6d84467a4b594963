# The panel's tray goes away while the program runs (the StatusNotifierWatcher leaves the bus): a
# window hidden in the tray is shown again, and with no icon in place a close ends the program
# after the flush. A tray that comes back takes the icon again, and closing hides the window again.
import unittest

from test_tray import TrayCase
from tray_desktop import process_alive, request_close, set_preferences, store_call, wait_until

# The tray events the page receives, recorded beside the application's own listener.
RECORD_TRAY_EVENTS = """
  const done = arguments[arguments.length - 1];
  window.__trayEvents = [];
  window.__VAREK__.listen("varek:tray", (event) => window.__trayEvents.push(event.type)).then(() => done(true));
"""


def tray_events(session):
    return session.run("arguments[0](window.__trayEvents)")


class TrayGoesAway(TrayCase):
    def test_the_window_comes_back_and_a_close_then_ends_the_program(self):
        session = self.start()
        set_preferences(session, language="en", tray=True)
        self.tray.wait_for_items(1)
        window, pid = self.own_window()
        self.assertTrue(session.run(RECORD_TRAY_EVENTS))

        # Hidden in the tray when the tray goes: shown again.
        request_close(window)
        self.wait_for_visibility(session, "hidden")
        self.desktop.bus.stop_tray()
        self.wait_for_visibility(session, "visible")
        self.assertTrue(process_alive(pid))

        # Back again: the icon is in place and a close hides the window once more.
        type(self).tray = self.desktop.tray = self.desktop.bus.start_tray()
        self.tray.wait_for_items(1)
        self.assertTrue(wait_until(lambda: tray_events(session) == ["Hidden", "Shown"]), tray_events(session))
        request_close(window)
        self.wait_for_visibility(session, "hidden")
        self.tray.ask("activate", entry=self.tray.items()[0])
        self.wait_for_visibility(session, "visible")

        # Gone while the window is shown: a close saves and ends the program.
        self.desktop.bus.stop_tray()
        before = self.stats_seconds()
        # The page hears of the missing icon before the close is asked for.
        self.assertTrue(wait_until(lambda: tray_events(session)[-1] == "Hidden"), tray_events(session))
        store_call(session, "store.getState().tick(5); done(true);")
        request_close(window)
        self.assertTrue(wait_until(lambda: not process_alive(pid), timeout=40), "the program ended")
        self.assertEqual(self.stats_seconds(), before + 5)


if __name__ == "__main__":
    unittest.main()
