# How the window draws: with software OpenGL only, the web view draws without compositing unless
# the user chose a mode; either way the window shows the interface. Started without a driver, as a
# user starts it, and looked at on the X server.
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import fixtures
import x11

TITLE = "Varek Lumo"


def children(pid):
    """The processes whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[1]) == pid:
                    found.append(int(entry))
            except OSError:
                pass
    return found


def web_process_environment(pid):
    for child in children(pid):
        try:
            with open(f"/proc/{child}/cmdline", "rb") as f:
                if b"WebKitWebProcess" not in f.read():
                    continue
            with open(f"/proc/{child}/environ", "rb") as f:
                return dict(item.split(b"=", 1) for item in f.read().split(b"\0") if b"=" in item)
        except OSError:
            pass
    return None


def colours(window, path):
    subprocess.run(["import", "-window", str(window), path], check=True, timeout=30)
    out = subprocess.run(["convert", path, "-format", "%k", "info:"], capture_output=True, text=True, timeout=30)
    return int(out.stdout.strip() or 0)


class DrawingMode(unittest.TestCase):
    def test_the_mode_follows_the_machine_and_the_user_and_the_interface_draws(self):
        # (variables beside the user's own, the web process's compositing variable)
        cases = [
            ("software GL", {"LIBGL_ALWAYS_SOFTWARE": "1"}, b"1"),
            ("software GL, the user forces compositing", {"LIBGL_ALWAYS_SOFTWARE": "1", "WEBKIT_FORCE_COMPOSITING_MODE": "1"}, None),
            ("software GL, the user's own value is kept", {"LIBGL_ALWAYS_SOFTWARE": "1", "WEBKIT_DISABLE_COMPOSITING_MODE": "0"}, b"0"),
        ]
        for index, (name, variables, expected) in enumerate(cases):
            with self.subTest(name):
                data_home = tempfile.mkdtemp(prefix="varek-desktop-")
                env = {k: v for k, v in os.environ.items() if not k.startswith("WEBKIT_") and k != "LIBGL_ALWAYS_SOFTWARE"}
                env.update(variables, XDG_DATA_HOME=data_home)
                program = subprocess.Popen([fixtures.BINARY], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    deadline = time.monotonic() + 30
                    shown, environment, drawn = [], None, 0
                    while time.monotonic() < deadline:
                        shown = shown or x11.shown_windows(TITLE, program.pid)
                        environment = environment or web_process_environment(program.pid)
                        if shown and environment is not None:
                            # The interface's text and icons give far more than a blank page's colours.
                            drawn = colours(shown[0], os.path.join(fixtures.artefact_dir(), f"drawing-{index}.png"))
                            if drawn > 200:
                                break
                        time.sleep(0.3)
                    self.assertTrue(shown, "the window was shown")
                    self.assertIsNotNone(environment, "the web process runs")
                    self.assertEqual(environment.get(b"WEBKIT_DISABLE_COMPOSITING_MODE"), expected)
                    self.assertGreater(drawn, 200, "the window shows the interface")
                finally:
                    program.send_signal(signal.SIGTERM)
                    try:
                        program.wait(15)
                    except subprocess.TimeoutExpired:
                        program.kill()
                        program.wait()
                    shutil.rmtree(data_home, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
