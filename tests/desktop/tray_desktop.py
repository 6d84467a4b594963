# What the tray tests need of a desktop: a private session bus of their own, the stand-in tray
# (tray_watcher.py) on it, the windows of one program instance found by its data folder, and the
# window manager's close request sent to one of them.
import ctypes
import ctypes.util
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

import fixtures
import test_web_shell
import x11
from webdriver import Driver

HERE = os.path.dirname(os.path.abspath(__file__))
WINDOW_TITLE = "Varek Lumo"
# The stand-in tray runs on Debian's own interpreter, where python3-gi is installed.
TRAY_PYTHON = shutil.which("python3", path="/usr/bin:/bin") or "python3"


def wait_until(condition, timeout=20, interval=0.1):
    """Polls until condition() is truthy; returns its value, or None after the time-out."""
    deadline = time.time() + timeout
    while True:
        try:
            value = condition()
            if value:
                return value
        except Exception:
            pass
        if time.time() > deadline:
            return None
        time.sleep(interval)


class PrivateBus:
    """A session bus of its own, so the tray of one test never meets another's."""

    def __init__(self):
        # The accessibility bus that a program may start on this bus names its socket after the
        # display in the runtime folder and marks the display's root window: in the shared folder,
        # with the display, it would take the place of the test session's and remove it on leaving.
        self.runtime = tempfile.mkdtemp(prefix="varek-bus-")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = self.runtime
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, text=True, env=env)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon did not start")
        self.tray = None

    def start_tray(self):
        self.tray = Tray(self.address)
        return self.tray

    def stop_tray(self):
        if self.tray:
            self.tray.close()
            self.tray = None

    def close(self):
        self.stop_tray()
        self.daemon.terminate()
        self.daemon.wait(10)
        shutil.rmtree(self.runtime, ignore_errors=True)


class Tray:
    """The stand-in StatusNotifierWatcher and the panel's side of the protocol."""

    def __init__(self, address):
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
        self.process = subprocess.Popen([TRAY_PYTHON, os.path.join(HERE, "tray_watcher.py")], env=env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self._line(20) != "ready":
            self.close()
            raise RuntimeError("the stand-in tray did not start")

    def _line(self, timeout):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            raise TimeoutError("the stand-in tray did not answer")
        return self.process.stdout.readline().strip()

    def ask(self, op, **args):
        self.process.stdin.write(json.dumps(dict(args, op=op)) + "\n")
        self.process.stdin.flush()
        reply = json.loads(self._line(30))
        if "error" in reply:
            raise RuntimeError(reply["error"])
        return reply["ok"]

    def items(self):
        return self.ask("items")

    def wait_for_items(self, count, timeout=20):
        """The registered items once there are exactly `count` of them."""
        deadline = time.time() + timeout
        while True:
            items = self.items()
            if len(items) == count:
                return items
            if time.time() > deadline:
                raise AssertionError(f"expected {count} tray items, found {items}")
            time.sleep(0.1)

    def close(self):
        try:
            self.process.stdin.close()
            self.process.wait(10)
        except Exception:
            self.process.kill()


def process_alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def process_data_home(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            for entry in f.read().split(b"\0"):
                if entry.startswith(b"XDG_DATA_HOME="):
                    return entry.split(b"=", 1)[1].decode()
    except OSError:
        return None
    return None


def own_windows(data_home):
    """(window id, pid) of the program's windows that run on this data folder."""
    found = []
    for window in x11.window_ids(WINDOW_TITLE):
        run = subprocess.run(["xprop", "-id", hex(window), "_NET_WM_PID"], capture_output=True, text=True, timeout=10)
        if "=" not in run.stdout:
            continue
        pid = int(run.stdout.split("=")[1])
        if process_data_home(pid) == data_home:
            found.append((window, pid))
    return found


def request_close(window):
    """Sends WM_DELETE_WINDOW to one window, as the window manager does when the user closes it."""
    lib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(x11.XEvent)]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = lib.XOpenDisplay(None)
    event = x11.XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    lib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    lib.XFlush(display)
    lib.XCloseDisplay(display)


class Folders:
    """The data, configuration and cache folders of one test, removed afterwards."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="varek-tray-")
        self.data = os.path.join(self.root, "data")
        self.config = os.path.join(self.root, "config")
        self.cache = os.path.join(self.root, "cache")
        for path in (self.data, self.config, self.cache):
            os.makedirs(path)

    @property
    def autostart_entry(self):
        return os.path.join(self.config, "autostart", "org.varek.reader.desktop")

    def env(self, bus_address):
        # NO_AT_BRIDGE: the accessibility bus would be started on the private bus for nothing.
        return dict(os.environ, XDG_DATA_HOME=self.data, XDG_CONFIG_HOME=self.config, XDG_CACHE_HOME=self.cache,
                    DBUS_SESSION_BUS_ADDRESS=bus_address, NO_AT_BRIDGE="1")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Desktop:
    """Folders, a private bus (with the stand-in tray unless told otherwise) and a WebDriver on them."""

    def __init__(self, with_tray=True):
        self.folders = Folders()
        self.bus = PrivateBus()
        try:
            self.tray = self.bus.start_tray() if with_tray else None
            self.driver = Driver(self.folders.env(self.bus.address))
        except Exception:
            self.bus.close()
            self.folders.remove()
            raise

    def start(self, args=(), binary=None):
        """Starts the program (a new instance) and loads its page."""
        session = self.driver.session(binary or fixtures.BINARY, ["--automation", *args])
        session.navigate(fixtures.PAGE)
        return session

    def seed_preferences(self, preferences):
        """Stores the preferences that the next start loads."""
        session = self.start()
        try:
            answer = session.invoke("store_put", {"collection": "settings", "id": "preferences",
                                                  "value": json.dumps(preferences)})
            if answer != {"ok": None}:
                raise RuntimeError(f"the preferences were not stored: {answer}")
        finally:
            session.close()

    def app_db(self):
        return os.path.join(self.folders.data, "org.varek.reader", "app.db")

    def close(self):
        self.driver.close()
        self.bus.close()
        self.folders.remove()


def preferences(**fields):
    return dict({"language": "en", "theme": "light", "goal": 30, "reducedMotion": False}, **fields)


def store_call(session, body, *args):
    """Runs `body` with the shell's own store as `store`; `done(value)` answers."""
    script = test_web_shell.FIND_STORE + """
      const done = arguments[arguments.length - 1];
      if (!store) return done({ error: "no store" });
    """ + body
    answer = session.run(script, *args)
    if isinstance(answer, dict) and answer.get("error") == "no store":
        raise RuntimeError("the shell's store is not mounted yet")
    return answer


def wait_for_store(session):
    """Waits until the shell's store has loaded the library."""
    ready = wait_until(lambda: store_call(session, "done(store.getState().ready === true);") is True)
    if not ready:
        raise AssertionError("the store did not load")


def set_preferences(session, **patch):
    wait_for_store(session)
    store_call(session, "store.getState().setPreferences(arguments[0]); done(true);", patch)


def visibility(session):
    return session.run("arguments[0](document.visibilityState)")


def wait_for_visibility(session, state, timeout=20):
    """Polls the page's visibility until it is `state`. Errors are not swallowed: a program that
    ended (its window destroyed, not hidden) shows as WebDriver's error, not as a time-out."""
    deadline = time.time() + timeout
    while True:
        current = visibility(session)
        if current == state or time.time() > deadline:
            return current
        time.sleep(0.1)


# The page's start-at-login module, bundled once, runs one call; its value or error text comes back.
AUTOSTART_CALL = """
  const [name, args, done] = arguments;
  window.__pageModules.autostart[name](...args).then(
    (value) => done({ ok: value === undefined ? null : value }),
    (error) => done({ error: String(error && error.message !== undefined ? error.message : error) }));
"""


def autostart_call(session, name, *args):
    if not session.run("arguments[0](!!(window.__pageModules && window.__pageModules.autostart))"):
        script = fixtures.page_modules_script(autostart="desktop/tray/autostart.ts")
        session.run(script + "\n;arguments[arguments.length - 1](true);")
    return session.run(AUTOSTART_CALL, name, list(args))
