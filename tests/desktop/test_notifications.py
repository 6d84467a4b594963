# Desktop notifications of the real program against a notification server of the test's own on a
# private session bus: the Uyghur reminder arrives with its direction marks, a second reminder
# replaces the first by id while an update notice keeps its own, a click on the update notice shows
# the hidden window and the page hears "updates:open"; bodies are escaped only for servers that read
# markup; a refused toast falls back to the plugin; a server that the bus starts on the first toast
# takes that toast's click; with no server the command answers its error and the reminder shows in
# the window alone.
import json
import os

import fixtures
import tray_desktop
from notification_bus import NotificationServer, OnDemandServer, PrivateBus

E, P, RLM = "\u202b", "\u202c", "\u200f"
REMINDER_TITLE = "ئوقۇش ۋاقتى بولدى 📖"
MODULES = {"notifications": "habits/notifications.ts"}

# A reminder that is due at once (00:00 has always passed) on every day.
PREFERENCES = {
    "language": "ug", "theme": "light", "goal": 30, "reducedMotion": False,
    "reminder": {"enabled": True, "time": "00:00", "days": [0, 1, 2, 3, 4, 5, 6], "quote": True},
}

SHOW = """
  const [title, body, tag, done] = arguments;
  window.__pageModules.notifications.showSystemNotification(title, body, tag || undefined)
    .then((shown) => done(shown), (error) => done("threw " + error));
"""

BANNER = """(() => {
  const banner = document.querySelector(".corner-stack .reminder-banner[role=alert]");
  return banner && {
    title: banner.querySelector(".reminder-title").textContent,
    body: banner.querySelector(".reminder-body").textContent,
    quote: banner.querySelector(".reminder-quote")?.textContent ?? null,
  };
})()"""


class NotificationTestCase(fixtures.WebHostTestCase):
    capabilities = None  # None: no server on the bus
    on_demand = False  # the bus starts the server on the first call

    @classmethod
    def setUpClass(cls):
        if cls.on_demand:
            cls.bus = PrivateBus(on_demand=cls.capabilities)
            cls.server = OnDemandServer(cls.bus)
        else:
            cls.bus = PrivateBus()
            cls.server = NotificationServer(cls.bus, cls.capabilities) if cls.capabilities is not None else None
        cls.extra_env = cls.bus.env()
        try:
            super().setUpClass()
        except Exception:
            cls.stop_bus()
            raise

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.stop_bus()

    @classmethod
    def stop_bus(cls):
        if cls.server:
            cls.server.close()
        cls.bus.close()

    def start_with_due_reminder(self):
        answer = self.invoke("store_put", {"collection": "settings", "id": "preferences",
                                           "value": json.dumps(PREFERENCES)})
        self.assertEqual(answer, {"ok": None})
        # A reload reads the stored preferences, and the reminder comes as the store has loaded.
        self.session.navigate(fixtures.PAGE)
        return self.session.wait_for(BANNER)

    def set_language(self, language):
        """Switches the interface language through the shell's store, once the store has loaded."""
        tray_desktop.set_preferences(self.session, language=language)
        self.session.wait_for(f"document.documentElement.lang === {json.dumps(language)}")

    def show(self, title, body, tag=None):
        self.load_page_modules(**MODULES)
        return self.session.run(SHOW, title, body, tag)


class NotificationsReachTheServer(NotificationTestCase):
    capabilities = ["actions", "body", "body-markup"]

    def test_reminders_updates_and_a_click(self):
        # The reminder fires as the program starts: banner in the window, toast on the server.
        banner = self.start_with_due_reminder()
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "reminder-ug.png"))
        self.assertEqual(banner["title"], REMINDER_TITLE)
        quote = banner["quote"].strip("«»")
        first = self.server.wait_for("notify")
        self.assertEqual(first["app_name"], "org.varek.reader")
        self.assertEqual(first["summary"], E + REMINDER_TITLE + P)
        self.assertEqual(first["body"], E + banner["body"] + P + "\n" + E + quote + P,
                         "each line wrapped in its own right-to-left embedding")
        self.assertIn("default", first["actions"][::2])

        # A second reminder takes the first one's place; an update notice gets an id of its own.
        self.assertIs(self.show("ئىككىنچى", "قۇر"), True)
        second = self.server.wait_for("notify")
        self.assertEqual(second["replaces_id"], first["id"])
        self.assertIs(self.show("يېڭى نەشر", "1.2.0", "varek-update"), True)
        update = self.server.wait_for("notify")
        self.assertEqual(update["replaces_id"], 0)
        self.assertNotEqual(update["id"], first["id"])
        self.assertIs(self.show("ئۈچىنچى", "قۇر"), True)
        self.assertEqual(self.server.wait_for("notify")["replaces_id"], first["id"])

        # A click on the update notice shows the hidden window, then the page hears "updates:open".
        self.session.run("""
          const done = arguments[0];
          window.__updatesOpened = 0;
          window.__VAREK__.listen("updates:open", () => { window.__updatesOpened += 1; })
            .then(() => window.__VAREK__.invoke("plugin:window|hide", {})).then(() => done(true), (e) => done(String(e)));
        """)
        self.session.wait_for("document.visibilityState === 'hidden'")
        self.server.click(update["id"])
        state = self.session.wait_for("window.__updatesOpened > 0 && document.visibilityState === 'visible' && "
                                      "{ opened: window.__updatesOpened }")
        self.assertEqual(state, {"opened": 1})

        # A click on a reminder shows the window too, but opens no update dialog.
        self.session.run("window.__VAREK__.invoke('plugin:window|hide', {}).then(() => arguments[0](true));")
        self.session.wait_for("document.visibilityState === 'hidden'")
        self.server.click(first["id"])
        self.session.wait_for("document.visibilityState === 'visible'")
        self.assertEqual(self.session.run("arguments[0](window.__updatesOpened)"), 1)

    def test_bodies_are_escaped_only_for_servers_that_read_markup(self):
        self.assertIs(self.show("<i>A & B</i>", "<b>1 & 2</b>"), True)
        marked = self.server.wait_for("notify")
        self.assertEqual(marked["summary"], E + "<i>A & B</i>" + P, "the title is always plain text")
        self.assertEqual(marked["body"], E + "&lt;b&gt;1 &amp; 2&lt;/b&gt;" + P)

        self.server.command(capabilities=["actions", "body"])
        self.server.wait_for("capabilities")
        self.assertIs(self.show("<i>A & B</i>", "<b>1 & 2</b>"), True)
        self.assertEqual(self.server.wait_for("notify")["body"], E + "<b>1 & 2</b>" + P)
        self.server.command(capabilities=self.capabilities)
        self.server.wait_for("capabilities")

    def test_a_refused_toast_falls_back_to_the_plugin(self):
        # Uyghur: the host's toast is refused, so the plugin shows it with a mark before each line.
        self.server.command(refuse=1)
        self.server.wait_for("refusing")
        self.assertIs(self.show("سىناق", "بىر\nئىككى"), True)
        self.server.wait_for("refused")
        plugin = self.server.wait_for("notify")
        self.assertEqual(plugin["summary"], RLM + "سىناق")
        self.assertEqual(plugin["body"], RLM + "بىر\n" + RLM + "ئىككى")

        # English goes to the plugin directly, lines as they are, in place of the group's last one;
        # the plugin escapes for a server that reads markup too. The interface itself is switched:
        # a document language set over the shell's could be set back by the shell's load meanwhile.
        self.set_language("en")
        self.addCleanup(self.set_language, "ug")
        self.assertIs(self.show("Time to read", "a <b>\nb"), True)
        english = self.server.wait_for("notify")
        self.assertEqual(english["summary"], "Time to read")
        self.assertEqual(english["body"], "a &lt;b&gt;\nb")
        self.assertEqual(english["replaces_id"], plugin["id"])

    def test_a_hung_server_never_holds_the_window(self):
        self.server.command(hang=True)
        self.server.wait_for("hanging")
        try:
            self.session.run("""
              const done = arguments[0];
              window.__toast = "waiting";
              window.__VAREK__.invoke("show_rtl_notification", { title: "t", body: "b" })
                .then((v) => { window.__toast = v; }, (e) => { window.__toast = "failed: " + e; });
              done(true);""")
            self.assertEqual(self.server.wait_for("held")["method"], "GetCapabilities")
            # The window goes on answering while the server keeps the toast waiting.
            for _ in range(3):
                self.assertEqual(self.invoke("store_get", {"collection": "settings", "id": "none"}), {"ok": None})
            self.assertEqual(self.session.run("arguments[0](window.__toast)"), "waiting")
        finally:
            self.server.command(hang=False)
        # Once the server answers, so does the command.
        self.server.wait_for("notify")
        self.assertTrue(self.session.wait_for("window.__toast === true"))

    def test_permission_is_granted_while_a_server_answers(self):
        self.assertEqual(self.invoke("plugin:notification|is_permission_granted"), {"ok": True})
        self.assertEqual(self.invoke("plugin:notification|request_permission"), {"ok": "granted"})


class NoNotificationServer(NotificationTestCase):
    def test_the_command_answers_its_error_and_the_banner_remains(self):
        answer = self.invoke("show_rtl_notification", {"title": "t", "body": "b"})
        self.assertRegex(answer.get("error", ""), r"^No notification server answers on the session bus: ")
        self.assertEqual(self.invoke("plugin:notification|is_permission_granted"), {"ok": False})
        self.assertEqual(self.invoke("plugin:notification|request_permission"), {"ok": "denied"})
        self.assertRegex(self.invoke("plugin:notification|notify", {"options": {"title": "t", "body": "b"}})["error"],
                         r"^No notification server answers on the session bus: ")

        # The reminder still comes, in the window; the notification quietly does not.
        banner = self.start_with_due_reminder()
        self.assertEqual(banner["title"], REMINDER_TITLE)
        self.assertIs(self.show("t", "b"), False)


class ServerStartedByTheFirstToast(NotificationTestCase):
    capabilities = ["actions", "body"]
    on_demand = True

    def test_the_first_toast_starts_the_server_and_its_click_works(self):
        self.session.run("""
          const done = arguments[0];
          window.__updatesOpened = 0;
          window.__VAREK__.listen("updates:open", () => { window.__updatesOpened += 1; }).then(() => done(true));
        """)
        answer = self.invoke("show_rtl_notification", {"title": "يېڭى نەشر", "body": "1.2.0", "tag": "varek-update"})
        self.assertEqual(answer, {"ok": True})
        self.server.wait_for("ready")
        shown = self.server.wait_for("notify")
        self.assertEqual(shown["summary"], E + "يېڭى نەشر" + P)
        self.server.click(shown["id"])
        self.assertEqual(self.session.wait_for("window.__updatesOpened"), 1)
