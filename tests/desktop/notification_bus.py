# A private session bus for the notification tests, with no service files (so no notification
# daemon of the machine can be started on it), and the stand-in server of notification_server.py.
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# PyGObject is Debian's package, so the server runs under Debian's own Python.
SYSTEM_PYTHON = "/usr/bin/python3"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={folder}/bus</listen>
  {services}
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


SERVICE_FILE = """[D-BUS Service]
Name=org.freedesktop.Notifications
Exec={python} {server} {capabilities}
"""


class PrivateBus:
    """With `on_demand` capabilities, the bus starts the stand-in server itself on the first call."""

    def __init__(self, on_demand=None):
        self.folder = tempfile.mkdtemp(prefix="varek-bus-")
        services = ""
        # A server the bus starts takes the bus's own environment: this bus must be its session bus.
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.folder}/bus")
        if on_demand is not None:
            services_dir = os.path.join(self.folder, "services")
            os.mkdir(services_dir)
            with open(os.path.join(services_dir, "org.freedesktop.Notifications.service"), "w") as f:
                f.write(SERVICE_FILE.format(python=SYSTEM_PYTHON, server=os.path.join(HERE, "notification_server.py"),
                                            capabilities=",".join(on_demand)))
            services = f"<servicedir>{services_dir}</servicedir>"
            os.mkfifo(os.path.join(self.folder, "control"))
            open(os.path.join(self.folder, "events"), "w").close()
            env["VAREK_NOTIFICATION_SERVER_DIR"] = self.folder
        config = os.path.join(self.folder, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(folder=self.folder, services=services))
        self.process = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("the private session bus did not start")

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "NO_AT_BRIDGE": "1"}

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.folder, ignore_errors=True)


class NotificationServer:
    """The stand-in server on a bus, started by the test; its events arrive as dicts."""

    def __init__(self, bus, capabilities):
        self.process = subprocess.Popen(
            [SYSTEM_PYTHON, os.path.join(HERE, "notification_server.py"), ",".join(capabilities)],
            env=dict(os.environ, **bus.env()), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.control = self.process.stdin
        self.events = queue.Queue()
        threading.Thread(target=self._read, args=(self.process.stdout,), daemon=True).start()
        self.wait_for("ready")

    def _read(self, lines):
        for line in lines:
            self.events.put(json.loads(line))

    def wait_for(self, kind, timeout=20):
        """The next event of this kind; other events before it are dropped."""
        deadline = time.time() + timeout
        while True:
            left = deadline - time.time()
            if left <= 0:
                raise AssertionError(f"the notification server saw no {kind}")
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if event["event"] == kind:
                return event

    def command(self, **command):
        self.control.write(json.dumps(command) + "\n")
        self.control.flush()

    def click(self, notification_id):
        self.command(click=notification_id)
        return self.wait_for("clicked")

    def close(self):
        try:
            self.process.stdin.close()
        except OSError:
            pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


class OnDemandServer(NotificationServer):
    """The stand-in server that the bus starts on the first call; it talks through the bus's folder."""

    def __init__(self, bus):
        self.process = None
        self.events = queue.Queue()
        self.control = open(os.open(os.path.join(bus.folder, "control"), os.O_RDWR), "w")
        threading.Thread(target=self._follow, args=(os.path.join(bus.folder, "events"),), daemon=True).start()

    def _follow(self, path):
        with open(path, encoding="utf-8") as events:
            while True:
                line = events.readline()
                if line.endswith("\n"):
                    self.events.put(json.loads(line))
                elif not line:
                    time.sleep(0.05)

    def close(self):
        # The bus ends the server it started when it goes away itself.
        self.control.close()
