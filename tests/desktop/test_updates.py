# Signed updates against the test's own HTTPS server on the loopback address, with the updater's
# test build (its host, public key and CA are the test's; see update_app/prepare.sh). Every
# tampered offer leaves the installed executable byte for byte as it was; a signed newer version
# is found, downloaded with progress, installed over the executable (the old one kept as
# ".previous") and started with the same arguments, and the old process ends; a check between a
# download and its install leaves the kept package alone.
import base64
import hashlib
import json
import os
import shutil
import stat
import subprocess
import tempfile
import threading
import time

import fixtures
import tray_desktop
from update_server import Response, UpdateServer

UPDATE_DIR = os.environ.get("VAREK_UPDATE_TEST_DIR")
MANIFEST = "/varek-reader/latest.json"
PACKAGE = "/packages/varek-reader-1.2.0"
TARGET = "linux-x86_64"


def keys_dir():
    if not UPDATE_DIR:
        raise RuntimeError("the updater's test build is missing: run the tests through tests/desktop/run.sh")
    return os.path.join(UPDATE_DIR, "keys")


def port():
    with open(os.path.join(keys_dir(), "port")) as f:
        return int(f.read())


def stand_in_package(report, version="1.2.0", size=2 << 20, behaviour="runs"):
    """A new "executable": a script that answers --version and, started, writes its version and
    arguments to `report` and reports itself running to the program that started it; padded.
    `behaviour`: "runs", "fails --version", "another version" or "dies at start"."""
    answer = {"fails --version": "exit 3", "another version": 'echo "1.1.0"; exit 0'}.get(
        behaviour, f'echo "{version}"; exit 0')
    started = "exit 1" if behaviour == "dies at start" else (
        '[ -n "$VAREK_STARTED_FD" ] && eval "echo running >&$VAREK_STARTED_FD"\nexit 0')
    script = (
        "#!/bin/sh\n"
        f"# Stand-in for Varek Reader {version}: reports its version and its arguments.\n"
        f'if [ "$1" = "--version" ]; then {answer}; fi\n'
        f'{{ printf "%s\\n" "{version}"; for a in "$@"; do printf "%s\\n" "$a"; done; }} > "{report}.part"\n'
        f'/bin/mv "{report}.part" "{report}"\n'
        f"{started}\n"
    )
    padding = size - len(script)
    line = "#" + "-" * 78 + "\n"
    return (script + line * (padding // len(line)) + "#" * (padding % len(line))).encode()


def sign(data, comment, key="update"):
    """Base64 of the minisign signature file of `data`, with that trusted comment."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "package")
        with open(path, "wb") as f:
            f.write(data)
        subprocess.run(["minisign", "-S", "-s", os.path.join(keys_dir(), f"{key}.key"), "-m", path, "-t", comment],
                       check=True, capture_output=True)
        with open(path + ".minisig", "rb") as f:
            return base64.b64encode(f.read()).decode()


def manifest(version, signature, url=None):
    url = url or f"https://127.0.0.1:{port()}{PACKAGE}"
    return json.dumps({"version": version, "notes": "Faster pages", "pub_date": "2026-12-16T09:00:00Z",
                       "platforms": {TARGET: {"url": url, "signature": signature}}}).encode()


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class UpdateTestCase(fixtures.WebHostTestCase):
    """The test build copied into a folder of its own (an install replaces the copy), its server."""

    @classmethod
    def setUpClass(cls):
        cls.app_dir = tempfile.mkdtemp(prefix="varek-installed-")
        cls.executable = os.path.join(cls.app_dir, "varek-reader")
        shutil.copy2(os.path.join(UPDATE_DIR or keys_dir(), "varek-reader"), cls.executable)
        cls.original = digest(cls.executable)
        cls.report = os.path.join(cls.app_dir, "started")
        cls.server = UpdateServer(port(), keys_dir())
        try:
            super().setUpClass()
        except Exception:
            cls.server.close()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            super().tearDownClass()
        finally:
            cls.server.close()
            shutil.rmtree(cls.app_dir, ignore_errors=True)

    @classmethod
    def binary_path(cls):
        return cls.executable

    def offer(self, version="1.2.0", signed_for=None, key="update", package=None, url=None, behaviour="runs"):
        package = package if package is not None else stand_in_package(self.report, behaviour=behaviour)
        comment = f"timestamp:1765875600 version:{signed_for or version}"
        self.server.routes = {
            MANIFEST: Response(manifest(version, sign(package, comment, key), url)),
            PACKAGE: Response(package),
        }
        return package

    def update_folder(self):
        return os.path.join(self.app_folder, "updates")


# The page's own updater module, called as the update flow calls it; install only when asked.
RUN_UPDATER = """
  const [install, checkTimeout, downloadTimeout, done] = arguments;
  (async () => {
    const updater = window.__pageModules.updater;
    const out = {};
    try {
      const update = await updater.check({ timeout: checkTimeout });
      out.offered = update ? update.version : null;
      if (update) {
        const events = [];
        try {
          await update.download((event) => events.push(event), { timeout: downloadTimeout });
          out.events = events;
        } catch (error) {
          out.downloadError = String(error.message ?? error);
        }
        if (install || out.downloadError) {
          try {
            await update.install();
            out.installed = true;
          } catch (error) {
            out.installError = String(error.message ?? error);
          }
        }
        await update.close();
      }
    } catch (error) {
      out.checkError = String(error.message ?? error);
    }
    return out;
  })().then(done, (error) => done({ failed: String(error) }));
"""


class TamperedUpdatesChangeNothing(UpdateTestCase):
    def run_updater(self, install=False, check_timeout=15000, download_timeout=120000):
        return self.session.run(RUN_UPDATER, install, check_timeout, download_timeout, timeout=120)

    def test_time_outs_count_the_whole_check_and_a_download_s_stall(self):
        self.wait_for_shell()
        self.load_page_modules(updater="core/updater.ts")
        self.server.use_certificate("test")
        rows = [
            # name, manifest delay, package pieces and pause, what comes out
            ("a check slower than its time-out", 3.0, (1, 0.0), {"checkError": "Timeout was reached"}),
            ("a download that stalls longer than its limit", 0.0, (2, 4.0),
             {"offered": "1.2.0", "downloadError": "Timeout was reached", "installError": "the update has not been downloaded"}),
            ("a slow but steady download finishes", 0.0, (6, 0.6), {"offered": "1.2.0", "events": None}),
        ]
        for name, delay, (pieces, pause), expected in rows:
            with self.subTest(name):
                package = self.offer()
                self.server.routes[MANIFEST].delay = delay
                self.server.routes[PACKAGE] = Response(package, pieces=pieces, pause=pause)
                out = self.run_updater(check_timeout=1500, download_timeout=2000)
                self.assertEqual(set(out), set(expected), out)
                for key, value in expected.items():
                    if key.endswith("Error"):
                        self.assertIn(value, out[key])
                if "events" in expected:
                    self.assertEqual(out["events"][-1], {"event": "Finished"})
                self.assert_untouched()

    def test_only_a_valid_signed_newer_version_gets_through(self):
        self.wait_for_shell()
        self.load_page_modules(updater="core/updater.ts")
        cap = 512 << 20

        def flipped(row):
            package = bytearray(row.offer())
            package[len(package) // 2] ^= 0x01
            row.server.routes[PACKAGE] = Response(bytes(package))

        def http_redirect(row):
            row.offer()
            row.server.routes[MANIFEST] = Response(b"", status=302, headers={"Location": f"http://127.0.0.1:{port()}{MANIFEST}"})

        def manifest_over_cap(row):
            row.offer()
            body = row.server.routes[MANIFEST].body
            # Valid JSON, padded past 1 MiB, and sent without a length: the cap is counted.
            row.server.routes[MANIFEST] = Response(body + b" " * ((1 << 20) + 1 - len(body)), length=None)

        def package_over_cap(row):
            row.offer()
            row.server.routes[PACKAGE] = Response(b"x" * 1024, length=cap + 1)

        def rogue_certificate(row):
            row.offer()
            row.server.use_certificate("rogue")

        refused_install = "the update has not been downloaded"
        rows = [
            ("a flipped byte in the package", flipped,
             {"offered": "1.2.0", "downloadError": "the update package's signature does not verify",
              "installError": refused_install}),
            ("another key", lambda row: row.offer(key="other"),
             {"offered": "1.2.0", "downloadError": "the update was signed with another key",
              "installError": refused_install}),
            ("a signature for another version", lambda row: row.offer(signed_for="1.3.0"),
             {"offered": "1.2.0", "downloadError": "the update was signed for version 1.3.0, not 1.2.0",
              "installError": refused_install}),
            ("a downgrade", lambda row: row.offer(version="0.9.0"), {"offered": None}),
            ("the same version", lambda row: row.offer(version="1.0.0"), {"offered": None}),
            ("an http:// package URL", lambda row: row.offer(url=f"http://127.0.0.1:{port()}{PACKAGE}"),
             {"checkError": "unusable update manifest: the package address is not https"}),
            ("a redirect to http://", http_redirect, {"checkError": "Unsupported protocol"}),
            ("a certificate the test CA did not sign", rogue_certificate, {"checkError": "certificate"}),
            ("a manifest over the cap", manifest_over_cap, {"checkError": "the response is larger than 1048576 bytes"}),
            ("a package over the cap", package_over_cap,
             {"offered": "1.2.0", "downloadError": f"the response is larger than {cap} bytes",
              "installError": refused_install}),
        ]
        for name, arrange, expected in rows:
            with self.subTest(name):
                self.server.use_certificate("test")
                arrange(self)
                out = self.run_updater()
                self.assertEqual(set(out), set(expected), out)
                for key, value in expected.items():
                    if key == "checkError" and value in ("Unsupported protocol", "certificate"):
                        self.assertIn(value, out[key])
                    else:
                        self.assertEqual(out[key], value)
                self.assert_untouched()

        with self.subTest("the valid offer, downloaded but not installed"):
            self.server.use_certificate("test")
            package = self.offer()
            out = self.run_updater()
            self.assertEqual(out["offered"], "1.2.0", out)
            events = out["events"]
            self.assertEqual(events[0], {"event": "Started", "data": {"contentLength": len(package)}})
            self.assertEqual(events[-1], {"event": "Finished"})
            self.assertEqual(sum(e["data"]["chunkLength"] for e in events if e["event"] == "Progress"), len(package))
            # Released: the verified download is gone again.
            self.assert_untouched()

    def test_a_package_that_cannot_run_here_is_refused_before_anything_is_replaced(self):
        self.wait_for_shell()
        self.load_page_modules(updater="core/updater.ts")
        self.server.use_certificate("test")
        rows = [
            ("--version ends with a failure", "fails --version",
             "the new version cannot run here: --version ended with status 3"),
            ("--version names another version", "another version", "the new version says it is 1.1.0, not 1.2.0"),
        ]
        for name, behaviour, error in rows:
            with self.subTest(name):
                self.offer(behaviour=behaviour)
                out = self.run_updater(install=True)
                self.assertEqual(out.get("installError"), error, out)
                self.assertFalse(os.path.exists(self.report), "the package never ran as the program")
                self.assert_untouched()

    def test_a_stale_download_is_removed_at_the_next_check(self):
        self.wait_for_shell()
        self.load_page_modules(updater="core/updater.ts")
        self.server.use_certificate("test")
        self.offer(version="1.0.0")
        os.makedirs(self.update_folder(), mode=0o700, exist_ok=True)
        stale = os.path.join(self.update_folder(), "k3v9q0w2x7ab.download")
        with open(stale, "wb") as f:
            f.write(b"half a package")
        self.assertEqual(self.run_updater(), {"offered": None})
        self.assertFalse(os.path.exists(stale))

    def assert_untouched(self):
        self.assertEqual(digest(self.executable), self.original)
        self.assertEqual(sorted(os.listdir(self.app_dir)), ["varek-reader"])
        if os.path.exists(self.update_folder()):
            self.assertEqual(stat.S_IMODE(os.lstat(self.update_folder()).st_mode), 0o700)
            self.assertEqual(os.listdir(self.update_folder()), [])


def processes_started_from(path):
    """Ids of the running processes whose program (first argument) is `path`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                program = f.read().split(b"\0")[0].decode(errors="replace")
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if program == path and state != "Z":
            found.append(int(pid))
    return found


class SignedUpdateIsInstalledAndStarted(UpdateTestCase):
    # Started at login: the restart after "Update now" still shows the window.
    extra_args = ["--minimized"]

    def test_found_downloaded_with_progress_installed_and_restarted(self):
        self.wait_for_shell()
        package = self.offer()
        gate = threading.Event()
        # Paced, with the last piece held until the page has shown a share between 0 and 100 %.
        self.server.routes[PACKAGE] = Response(package, pieces=8, pause=0.02, gate=gate)
        running = processes_started_from(self.executable)
        self.assertEqual(len(running), 1, running)

        tray_desktop.wait_for_store(self.session)
        # Started with --minimized and no tray: the window is shown once the library has loaded.
        self.assertEqual(tray_desktop.wait_for_visibility(self.session, "visible"), "visible")
        # As the host's toast does: "updates:open" with nothing known checks and opens the dialog.
        # The page listens for it once its update prompt has mounted, which may come after the store
        # is ready, and an event nobody listens for is gone: it is sent until the dialog opens.
        self.session.run("""
          const done = arguments[arguments.length - 1];
          const send = () => {
            if (document.querySelector("dialog.update-dialog[open]")) return done(true);
            window.__VAREK__.__dispatch("updates:open", null);
            setTimeout(send, 500);
          };
          send();
        """, timeout=30)
        versions = self.session.wait_for(
            "document.querySelector('dialog.update-dialog[open] .update-versions')?.textContent", timeout=30)
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "update-offer-ug.png"))
        self.assertIn("1.0.0", versions)
        self.assertIn("1.2.0", versions)
        self.session.run("document.querySelector('dialog.update-dialog .modal-footer .primary').click(); arguments[0]()")
        shown = self.session.wait_for("""(() => {
            const text = document.querySelector('.update-progress-text .numeric')?.textContent ?? '';
            const share = parseInt(text, 10);
            const bar = document.querySelector('.update-progress progress');
            return share > 0 && share < 100 && { text, value: bar.getAttribute('value') };
        })()""", timeout=60)
        self.assertEqual(shown["text"], shown["value"] + "%")
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "update-dialog-ug.png"))
        gate.set()

        deadline = time.time() + 60
        while not os.path.exists(self.report) and time.time() < deadline:
            time.sleep(0.1)
        with open(self.report) as f:
            self.assertEqual(f.read().splitlines(), ["1.2.0", "--automation"])
        while processes_started_from(self.executable) and time.time() < deadline:
            time.sleep(0.1)
        self.assertEqual(processes_started_from(self.executable), [])

        with open(self.executable, "rb") as f:
            self.assertEqual(f.read(), package)
        self.assertEqual(stat.S_IMODE(os.stat(self.executable).st_mode), 0o755)
        self.assertEqual(digest(self.executable + ".previous"), self.original)
        self.assertEqual(sorted(os.listdir(self.app_dir)), ["started", "varek-reader", "varek-reader.previous"])
        self.assertEqual(os.listdir(self.update_folder()), [])


# One step of the page's update flow; the offers it holds stay in window.__offers between steps, so
# that the test looks at the update folder between them.
UPDATE_STEP = """
  const [step, done] = arguments;
  (async () => {
    const updater = window.__pageModules.updater;
    const offers = (window.__offers ??= []);
    if (step === "check") {
      const update = await updater.check({ timeout: 15000 });
      if (update) offers.push(update);
      return update ? update.version : null;
    }
    if (step === "download") return void (await offers[0].download(() => {}, { timeout: 120000 }));
    if (step === "install") {
      try {
        await offers[0].install();
        return "installed";
      } finally {
        for (const offer of offers.splice(0)) await offer.close();
      }
    }
  })().then(done, (error) => done({ failed: String(error.message ?? error) }));
"""


class DownloadKeptForInstallSurvivesACheck(UpdateTestCase):
    def test_a_check_between_download_and_install_keeps_the_package(self):
        # As the page's focus and visibility checks do: a check after the download, before "Update now".
        self.wait_for_shell()
        self.load_page_modules(updater="core/updater.ts")
        self.server.use_certificate("test")
        package = self.offer()
        downloads = lambda: sorted(n for n in os.listdir(self.update_folder()) if n.endswith(".download"))
        self.assertEqual(self.session.run(UPDATE_STEP, "check", timeout=60), "1.2.0")
        self.assertIsNone(self.session.run(UPDATE_STEP, "download", timeout=120))
        [kept] = downloads()
        self.assertEqual(self.session.run(UPDATE_STEP, "check", timeout=60), "1.2.0")
        self.assertEqual(downloads(), [kept])
        self.assertEqual(self.session.run(UPDATE_STEP, "install", timeout=120), "installed")
        with open(self.executable, "rb") as f:
            self.assertEqual(f.read(), package)
        self.assertEqual(os.listdir(self.update_folder()), [])


class UpdateThatDiesAtStartIsRolledBack(UpdateTestCase):
    def test_the_previous_program_is_put_back_and_runs_again(self):
        self.wait_for_shell()
        self.load_page_modules(updater="core/updater.ts")
        self.server.use_certificate("test")
        self.offer(behaviour="dies at start")
        out = self.session.run(RUN_UPDATER, True, 15000, 120000, timeout=120)
        self.assertTrue(out.get("installed"), out)
        [old] = processes_started_from(self.executable)
        # The program ends as it answers: the script answers the driver first, then asks for the restart.
        self.session.run("arguments[0](true); setTimeout(() => window.__VAREK__.invoke('plugin:process|restart'), 200)")

        # The new program starts (it writes its report) and dies; the old one is put back and runs.
        deadline = time.time() + 60
        while time.time() < deadline and not (os.path.exists(self.report) and digest(self.executable) == self.original
                                               and [p for p in processes_started_from(self.executable) if p != old]):
            time.sleep(0.1)
        with open(self.report) as f:
            self.assertEqual(f.read().splitlines(), ["1.2.0", "--automation"])
        self.assertEqual(digest(self.executable), self.original)
        [again] = [p for p in processes_started_from(self.executable) if p != old]
        try:
            version = subprocess.run([self.executable, "--version"], capture_output=True, text=True, timeout=30)
            self.assertEqual(version.stdout.strip(), "1.0.0")
            self.assertTrue(tray_desktop.process_alive(again))
            # Its page takes the note the rollback left, once, as it starts; the update store then shows
            # the version that could not start in the update dialog.
            note = os.path.join(self.update_folder(), "failed-update")
            deadline = time.time() + 90
            while os.path.exists(note) and time.time() < deadline:
                time.sleep(0.1)
            self.assertFalse(os.path.exists(note), "the page put back took the failed update's note")
            self.assertTrue(tray_desktop.process_alive(again))
        finally:
            os.kill(again, 15)
            deadline = time.time() + 30
            while tray_desktop.process_alive(again) and time.time() < deadline:
                time.sleep(0.1)
