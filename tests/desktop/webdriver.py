# A small WebDriver client for WebKitWebDriver driving the real executable; every request has a
# time-out so that a host without automation cannot hang the run.
import json
import os
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriverError(Exception):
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
        value = self.request("POST", "/session", caps, timeout=40)["value"]
        return Session(self, value["sessionId"])

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Session:
    def __init__(self, driver, session_id):
        self.driver = driver
        self.id = session_id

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
        try:
            self.driver.request("DELETE", f"/session/{self.id}", timeout=15)
        except Exception:
            pass


def _session_screenshot(self, path):
    """Writes a PNG of the window's page to path (after two animation frames, so it is painted)."""
    import base64
    self.run("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
    data = base64.b64decode(self.call("GET", "/screenshot"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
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
