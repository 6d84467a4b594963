# The web interface's shell inside the real host: it starts in Uyghur right to left, loads its
# library and settings from app.db through the host commands, and flushes before the window closes
# (destroyed with the tray off, and with it on while no tray icon is in place: this bus has no
# tray; hidden with one, in test_tray).
import json
import os
import sqlite3
import time
import unittest
import uuid

import fixtures
import tray_desktop
import x11

WINDOW_TITLE = "Varek Lumo"


def wait_for(session, condition, timeout=20):
    """Polls a page expression until it is truthy; answers its last value."""
    script = "const done = arguments[arguments.length - 1]; done(" + condition + ");"
    deadline = time.time() + timeout
    value = None
    while time.time() < deadline:
        value = session.run(script)
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {condition}; last value {value!r}")


def book_record(page=3):
    return {
        "id": str(uuid.uuid4()),
        "title": "Kitab",
        "author": "",
        "tags": [],
        "hash": "a" * 64,
        "size": 1572864,
        "pageCount": 10,
        "cover": "",
        "addedAt": "2026-01-05T10:00:00.000Z",
        "lastOpenedAt": "",
        "favorite": False,
        "progress": {"page": page, "offset": 0, "zoom": 1, "mode": "continuous", "fit": "width"},
        "bookmarks": [],
        "annotations": [],
    }


def preferences(**extra):
    return {"language": "ug", "theme": "light", "goal": 30, "reducedMotion": False, **extra}


class ShellTestCase(fixtures.HostTestCase):
    def put(self, collection, key, value):
        answer = self.invoke("store_put", {"collection": collection, "id": key, "value": json.dumps(value)})
        self.assertEqual(answer, {"ok": None})

    def reload(self):
        self.session.navigate(fixtures.PAGE)
        wait_for(self.session, "document.querySelector('.app') !== null")

    def settings_value(self, key):
        db = sqlite3.connect(os.path.join(self.data_home, "org.varek.reader", "app.db"))
        try:
            row = db.execute("SELECT value FROM settings WHERE key = ?", (key,)).fetchone()
        finally:
            db.close()
        return None if row is None else json.loads(row[0])

    def wait_until_gone(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not x11.window_ids(WINDOW_TITLE):
                return True
            time.sleep(0.1)
        return False


class FirstStart(ShellTestCase):
    def test_starts_in_uyghur_right_to_left(self):
        wait_for(self.session, "document.querySelector('.welcome-screen') !== null")
        state = self.session.run(
            "arguments[0]([document.documentElement.lang, document.documentElement.dir, document.title])")
        self.assertEqual(state, ["ug", "rtl", "Varek Lumo"])


class StoredData(ShellTestCase):
    def test_loads_library_and_settings_from_app_db(self):
        book = book_record()
        self.put("books", book["id"], book)
        self.put("settings", "preferences", preferences(language="en", theme="midnight", goal=45))
        self.reload()
        wait_for(self.session, "document.title === 'Varek Desk'")
        state = self.session.run("""
          const done = arguments[0];
          done({
            dir: document.documentElement.dir,
            theme: document.documentElement.dataset.theme,
            books: document.querySelector('.welcome-counters .counter strong')?.textContent,
            status: document.querySelector('.status-bar')?.textContent,
            listed: document.querySelectorAll('.book-card').length,
          });
        """)
        self.assertEqual(state["dir"], "ltr")
        self.assertEqual(state["theme"], "midnight")
        self.assertEqual(state["books"], "1")
        self.assertEqual(state["listed"], 1)
        self.assertIn("0 / 45 minutes", state["status"])


class CloseWithTrayOff(ShellTestCase):
    def visits(self):
        stats = self.settings_value("stats") or {}
        return [page for day in stats.values() for page in day.get("pages", [])]

    def test_flushes_then_the_window_is_destroyed(self):
        books = [book_record(page=3), book_record(page=7)]
        for book in books:
            self.put("books", book["id"], book)
        self.reload()
        wait_for(self.session, "document.querySelectorAll('.book-open').length === 2")
        # Opening a book marks today's visit of its page, which only a flush writes. The reading
        # clock flushes every 5 s as well: a visit it wrote first proves nothing, so open the other.
        for index in range(len(books)):
            self.session.run(
                "const [index, done] = arguments; document.querySelectorAll('.book-open')[index].click(); done(true);",
                index)
            active = wait_for(self.session, "localStorage.getItem('activeBook')")
            visit = next(f"{b['id']}:{b['progress']['page']}" for b in books if b["id"] == active)
            if visit not in self.visits():
                break
        else:
            self.fail("the reading clock wrote every visit before the close could be asked for")
        self.assertGreater(x11.request_close(WINDOW_TITLE), 0)
        self.assertTrue(self.wait_until_gone(), "the window is still open after the close request")
        self.assertIn(visit, self.visits())


class CloseWithTrayOnButNoTray(ShellTestCase):
    def test_without_a_tray_icon_the_window_is_destroyed_not_hidden(self):
        # Hidden, no icon could bring it back: the program ends as with the tray off.
        self.put("settings", "preferences", preferences(tray=True))
        self.reload()
        # The welcome screen shows before the settings load: closing then would be with the tray off.
        tray_desktop.wait_for_store(self.session)
        self.assertIs(tray_desktop.store_call(self.session, "done(store.getState().preferences.tray);"), True)
        self.assertGreater(x11.request_close(WINDOW_TITLE), 0)
        self.assertTrue(self.wait_until_gone(), "the window is still open after the close request")


if __name__ == "__main__":
    unittest.main()
