# The framework alone, through its probe application (a test access checker that allows the
# window and event plugins): events, window requests and byte arguments and results in both forms.
import os
import unittest

import fixtures


def probe_binary():
    return os.path.join(os.path.dirname(fixtures.BINARY), "varek-framework-probe")


class ProbeTestCase(fixtures.HostTestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(probe_binary()):
            raise unittest.SkipTest("the framework probe was not built")
        cls.binary = probe_binary()
        super().setUpClass()

    @classmethod
    def binary_path(cls):
        return probe_binary()


class Events(ProbeTestCase):
    def test_emitted_events_reach_listeners_until_they_stop(self):
        script = """
          const done = arguments[0];
          const host = window.__VAREK__;
          const seen = [];
          host.listen("probe:ping", (payload) => seen.push(payload)).then(async (stop) => {
            await host.invoke("emit", { event: "probe:ping", payload: { n: 1, text: "ئا" } });
            await new Promise((r) => setTimeout(r, 200));
            stop();
            await new Promise((r) => setTimeout(r, 100));
            await host.invoke("emit", { event: "probe:ping", payload: 2 });
            await new Promise((r) => setTimeout(r, 200));
            done(seen);
          }, (error) => done(String(error)));
        """
        self.assertEqual(self.session.run(script), [{"n": 1, "text": "ئا"}])

    def test_event_names_are_restricted(self):
        text = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."
        self.expect_error("emit", {"event": "bad name"}, text)
        self.expect_error("plugin:event|listen", {"event": "a.b", "handler": 1}, text)
        self.assertEqual(self.invoke("emit", {"event": "a-b/c:d_e", "payload": None}), {"ok": None})


class WindowRequests(ProbeTestCase):
    def test_hide_and_show_the_current_window(self):
        state = "arguments[0](document.visibilityState)"
        self.assertEqual(self.invoke("plugin:window|hide"), {"ok": None})
        self.assertEqual(self.session.run(state), "hidden")
        for command in ["show", "unminimize", "set_focus"]:
            with self.subTest(command=command):
                self.assertEqual(self.invoke(f"plugin:window|{command}"), {"ok": None})
        self.assertEqual(self.session.run(state), "visible")

    def test_unknown_plugin_commands_are_not_found(self):
        self.expect_error("plugin:window|close", {}, "Command plugin:window|close not found")
        self.expect_error("plugin:dialog|open", {}, "Command plugin:dialog|open not allowed by ACL")


class Bytes(ProbeTestCase):
    def test_raw_and_json_forms_give_the_same_bytes(self):
        script = """
          const done = arguments[0];
          const host = window.__VAREK__;
          const data = new Uint8Array(300000);
          for (let i = 0; i < data.length; i++) data[i] = (i * 7919) & 255;
          const same = (a) => a.length === data.length && a.every((v, i) => v === data[i]);
          Promise.all([
            host.invoke("echo_bytes", { data }, { bytesResult: true }).then((r) => r instanceof Uint8Array && same(r)),
            host.invoke("echo_bytes", { data: Array.from(data) }, { bytesResult: true }).then(same),
            host.invoke("echo_bytes", { data }).then((r) => Array.isArray(r) && same(r)),
            host.invoke("echo_bytes", { data: Array.from(data) }).then(same),
            host.invoke("echo_bytes", { data: new Uint8Array(0) }, { bytesResult: true }).then((r) => r.length),
            host.invoke("echo_bytes", { data: [] }).then((r) => JSON.stringify(r)),
            host.invoke("byte_count", { data: data.buffer }),
          ]).then(done, (e) => done(String(e)));
        """
        self.assertEqual(self.session.run(script, timeout=60), [True, True, True, True, 0, "[]", 300000])

    def test_several_raw_arguments_in_one_call(self):
        script = """
          const done = arguments[0];
          window.__VAREK__.invoke("byte_count", { other: new Uint8Array(5), data: new Uint8Array(11) })
            .then(done, (e) => done(String(e)));
        """
        self.assertEqual(self.session.run(script), 11)


class CloseRequests(ProbeTestCase):
    def test_a_hook_that_prevents_keeps_the_window_open(self):
        import time
        import x11

        script = """
          const done = arguments[0];
          window.__closeRequests = 0;
          window.__VAREK__.listen("varek:close-requested", () => { window.__closeRequests++; })
            .then(() => done(true), (e) => done(String(e)));
        """
        self.assertTrue(self.session.run(script))
        self.assertGreater(x11.request_close("probe"), 0)
        count = 0
        for _ in range(50):
            count = self.session.run("arguments[0](window.__closeRequests)")
            if count:
                break
            time.sleep(0.1)
        self.assertEqual(count, 1)
        self.assertEqual(self.session.run("arguments[0](document.visibilityState)"), "visible")

    def test_without_a_hook_the_window_closes_and_the_program_ends(self):
        import subprocess
        import tempfile
        import time
        import x11

        env = dict(os.environ, XDG_DATA_HOME=tempfile.mkdtemp(prefix="varek-desktop-"))
        # A title of its own, so that the class's session window is not asked to close.
        process = subprocess.Popen([probe_binary()], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            before = set(x11.window_ids("probe"))
            for _ in range(100):
                if set(x11.window_ids("probe")) - before or len(x11.window_ids("probe")) > 1:
                    break
                time.sleep(0.1)
            time.sleep(0.5)
            # The class's window keeps its hook and stays; the new one has none and closes.
            x11.request_close("probe")
            self.assertEqual(process.wait(20), 0)
            self.assertEqual(self.session.run("arguments[0](document.visibilityState)"), "visible")
        finally:
            if process.poll() is None:
                process.kill()


class SaveDialog(ProbeTestCase):
    START = """
      const [path, done] = arguments;
      window.__answer = undefined;
      window.__VAREK__.invoke("plugin:dialog|save", { options: { defaultPath: path } })
        .then((p) => { window.__answer = { path: p }; }, (e) => { window.__answer = { error: String(e) }; });
      done(true);
    """

    def answer(self):
        import time

        for _ in range(100):
            answer = self.session.run("arguments[0](window.__answer === undefined ? null : window.__answer)")
            if answer is not None:
                return answer
            time.sleep(0.1)
        return None

    def wait_for_dialog(self):
        import time
        import x11

        for _ in range(100):
            if x11.window_ids("Save"):
                time.sleep(0.5)
                return True
            time.sleep(0.1)
        return False

    def test_the_chosen_path_is_answered_and_granted(self):
        import tempfile
        import x11

        folder = tempfile.mkdtemp(prefix="varek-save-")
        target = os.path.join(folder, "notes.md")
        self.session.run(self.START, target)
        self.assertTrue(self.wait_for_dialog())
        self.assertTrue(x11.press_return("Save"))
        self.assertEqual(self.answer(), {"path": target})
        self.assertEqual(self.invoke("save_granted", {"path": target}), {"ok": True})
        self.assertEqual(self.invoke("save_granted", {"path": os.path.join(folder, "other.md")}), {"ok": False})

    def test_a_closed_dialog_answers_none(self):
        import x11

        self.session.run(self.START, "cancelled.md")
        self.assertTrue(self.wait_for_dialog())
        x11.request_close("Save")
        self.assertEqual(self.answer(), {"path": None})
