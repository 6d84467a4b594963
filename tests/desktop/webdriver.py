# A small WebDriver client for WebKitWebDriver driving the real executable; every request has a
# time-out so that a host without automation cannot hang the run.
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriverError(Exception):
    pass


def _stat(pid):
    """(parent, start time) of a living process; None once it has ended or is a zombie. With its
    start time an id names one process, even after the id is used again."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return None if fields[0] == "Z" else (int(fields[1]), int(fields[19]))


def _children(parent):
    """(pid, start time) of the living processes whose parent is `parent`."""
    stats = ((int(entry), _stat(entry)) for entry in filter(str.isdigit, os.listdir("/proc")))
    return [(pid, stat[1]) for pid, stat in stats if stat and stat[0] == parent]


def _running(pid, start):
    stat = _stat(pid)
    return stat is not None and stat[1] == start


def _end(programs, grace):
    """Waits up to `grace` seconds for the programs to end, then kills the ones still running."""
    deadline = time.time() + grace
    while any(_running(*program) for program in programs) and time.time() < deadline:
        time.sleep(0.05)
    for pid, start in programs:
        if _running(pid, start):
            print(f"(program {pid} outlived its session: killed)", file=sys.stderr)
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


class Driver:
    """One WebKitWebDriver process; sessions launch the executable with the given arguments."""

    def __init__(self, env):
        self.port = free_port()
        self.process = subprocess.Popen(
            # Found on the test's own PATH: the program's environment may have another.
            [shutil.which("WebKitWebDriver") or "WebKitWebDriver", f"--port={self.port}", "--host=127.0.0.1"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                self.request("GET", "/status", timeout=1)
                return
            except Exception:
                time.sleep(0.1)
        raise WebDriverError("WebKitWebDriver did not start")

    def request(self, method, path, body=None, timeout=30):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as response:
                return json.loads(response.read() or b"null")
        except urllib.error.HTTPError as error:
            raise WebDriverError(error.read().decode(errors="replace")) from None

    def session(self, binary, args):
        caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": binary, "args": args}}}}
        before = set(_children(self.process.pid))
        value = self.request("POST", "/session", caps, timeout=40)["value"]
        started = [child for child in _children(self.process.pid) if child not in before]
        return Session(self, value["sessionId"], started)

    def programs(self):
        """Ids of the running programs that this driver started."""
        return [pid for pid, _ in _children(self.process.pid)]

    def close(self):
        # A program still running would outlive its driver, and its window would stay on the display.
        _end(_children(self.process.pid), 0)
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Session:
    def __init__(self, driver, session_id, programs=()):
        self.driver = driver
        self.id = session_id
        # The program this session started, as (pid, start time).
        self.programs = list(programs)

    def call(self, method, path, body=None, timeout=30):
        return self.driver.request(method, f"/session/{self.id}{path}", body, timeout)["value"]

    def navigate(self, url):
        self.call("POST", "/url", {"url": url})

    def run(self, script, *args, timeout=30):
        """Runs an async script; its last argument is the callback."""
        return self.call("POST", "/execute/async", {"script": script, "args": list(args)}, timeout)

    def invoke(self, name, args=None, options=None):
        """Invokes a command through the page's bridge: {"ok": value} or {"error": text}."""
        script = """
          const [name, args, options, done] = arguments;
          window.__VAREK__.invoke(name, args, options).then(
            (value) => done({ ok: value instanceof Uint8Array ? { raw: Array.from(value) } : value }),
            (error) => done({ error: String(error && error.message !== undefined ? error.message : error) }));
        """
        return self.run(script, name, args if args is not None else {}, options or {})

    def close(self):
        """Ends the session and waits for its program to end. The driver ends the program a moment
        after it answers; a driver closed in that moment leaves the program running, orphaned, with
        a window of the same title as the next tests' own."""
        try:
            self.driver.request("DELETE", f"/session/{self.id}", timeout=15)
        except Exception:
            pass  # the driver answers "no such window" once the program has closed its window
        _end(self.programs, 10)


def _session_screenshot(self, path):
    """Writes a PNG of the screen as the X server shows it, once two animation frames have passed
    (what the user sees; the web view's own snapshot can stall while it draws without compositing)."""
    self.run("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
    return path


def _session_choose_file(self, selector, file_path):
    """Hands a file on disk to a file input, as the file chooser would."""
    element = self.call("POST", "/element", {"using": "css selector", "value": selector})
    element_id = next(iter(element.values()))
    self.call("POST", f"/element/{element_id}/value", {"text": file_path}, timeout=120)


def _session_wait_for(self, expression, timeout=20, interval=0.1):
    """Polls a page expression until it is truthy; returns its value."""
    deadline = time.time() + timeout
    while True:
        value = self.run(f"arguments[0]({expression})")
        if value:
            return value
        if time.time() > deadline:
            raise WebDriverError(f"timed out waiting for {expression}")
        time.sleep(interval)


Session.screenshot = _session_screenshot
Session.choose_file = _session_choose_file
Session.wait_for = _session_wait_for
