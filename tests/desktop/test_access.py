# What the page in the main window may reach: plugin commands through the access tables, the page
# policy of the entry page (no other origin, a fresh nonce per response) and the window's size limits.
import http.server
import threading

import fixtures

POLICY_DIRECTIVES = [
    ("default-src", ["'self'"]),
    ("script-src", ["'self'", "'wasm-unsafe-eval'"]),
    ("style-src", ["'self'", "'unsafe-inline'"]),
    ("img-src", ["'self'", "data:", "blob:"]),
    ("font-src", ["'self'"]),
    ("connect-src", ["'self'", "ipc:"]),
    ("worker-src", ["'self'", "blob:"]),
    ("object-src", ["'none'"]),
]


class LoopbackServer:
    """A plain HTTP server on 127.0.0.1 that counts the requests it sees."""

    def __init__(self):
        hits = self.hits = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                hits.append(self.path)
                body = b"body { color: red }" if self.path.endswith(".css") else b"{}"
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class PluginAccess(fixtures.HostTestCase):
    def test_set_focus_of_the_main_window_passes(self):
        self.assertEqual(self.invoke("plugin:window|set_focus"), {"ok": None})

    def test_commands_outside_the_grant_are_refused(self):
        for name in ["plugin:window|close", "plugin:window|set_title", "plugin:window|maximize",
                     "plugin:dialog|ask", "plugin:dialog|message", "plugin:process|exit"]:
            with self.subTest(name=name):
                self.expect_error(name, {"title": "x", "code": 0}, f"Command {name} not allowed by ACL")
        # Refused calls change nothing: the window is still there and shown.
        self.assertEqual(self.session.run("arguments[0](document.visibilityState)"), "visible")
        self.assertEqual(self.invoke("updater_configured"), {"ok": True})


class PagePolicy(fixtures.HostTestCase):
    def policies(self, count):
        script = """
          const [count, done] = arguments;
          Promise.all(Array.from({ length: count }, () => fetch("/index.html", { cache: "no-store" })))
            .then((rs) => done(rs.map((r) => r.headers.get("Content-Security-Policy"))), (e) => done(String(e)));
        """
        return self.session.run(script, count)

    def test_the_entry_page_has_the_eight_directives_in_order(self):
        policy = self.policies(1)[0]
        directives = [part.split(" ") for part in policy.split("; ")]
        self.assertEqual([d[0] for d in directives], [name for name, _ in POLICY_DIRECTIVES], policy)
        for (name, sources), directive in zip(POLICY_DIRECTIVES, directives):
            with self.subTest(directive=name):
                self.assertEqual(directive[1:len(sources) + 1], sources)
                self.assertFalse(any(s.startswith("http") for s in directive[1:] if name != "connect-src"), directive)
        # The bridge's own origin follows the IPC scheme; nothing remote is granted anywhere.
        connect = directives[5]
        self.assertEqual(connect[3:], ["varek://localhost"])

    def test_each_response_has_a_new_nonce(self):
        import re
        nonces = [re.findall(r"'nonce-([^']+)'", policy) for policy in self.policies(5)]
        for found in nonces:
            # The same nonce in the script and the style directive of one response.
            self.assertEqual(len(found), 2)
            self.assertEqual(found[0], found[1])
        self.assertEqual(len({found[0] for found in nonces}), 5)

    def test_another_origin_is_refused(self):
        server = LoopbackServer()
        try:
            script = """
              const [origin, done] = arguments;
              const violations = [];
              document.addEventListener("securitypolicyviolation", (e) => violations.push(e.violatedDirective));
              const load = (tag, attrs) => new Promise((resolve) => {
                const el = document.createElement(tag);
                Object.assign(el, attrs);
                el.onload = () => resolve("loaded");
                el.onerror = () => resolve("blocked");
                document.head.appendChild(el);
                setTimeout(() => resolve("blocked"), 3000);
              });
              Promise.all([
                fetch(origin + "/data.json").then(() => "loaded", () => "blocked"),
                load("script", { src: origin + "/code.js" }),
                load("img", { src: origin + "/picture.png" }),
                load("link", { rel: "stylesheet", href: origin + "/sheet.css" }),
              ]).then((results) => setTimeout(() => done({ results, violations }), 200));
            """
            answer = self.session.run(script, server.origin)
        finally:
            server.close()
        self.assertEqual(answer["results"], ["blocked"] * 4, answer)
        # WebKit names the element forms of the directives ("script-src-elem").
        violated = {name.removesuffix("-elem") for name in answer["violations"]}
        self.assertTrue({"connect-src", "script-src", "img-src", "style-src"} <= violated, answer)
        self.assertEqual(server.hits, [])


class WindowSize(fixtures.HostTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The size the program started with, read before any test of the class resizes the window
        # (a resize back is applied by the window manager in its own time).
        cls.start_rect = cls.session.call("GET", "/window/rect")
        cls.start_inner = cls.session.run("arguments[0]([window.innerWidth, window.innerHeight])")

    def rect(self):
        return self.session.call("GET", "/window/rect")

    def test_starts_at_1280_by_900(self):
        rect = self.start_rect
        self.assertEqual((rect["width"], rect["height"]), (1280, 900), rect)
        self.assertEqual(self.start_inner, [1280, 900])

    def test_cannot_shrink_below_640_by_480(self):
        import time
        try:
            for asked, expected in [((300, 200), (640, 480)), ((700, 300), (700, 480)), ((500, 600), (640, 600))]:
                with self.subTest(asked=asked):
                    self.session.call("POST", "/window/rect", {"width": asked[0], "height": asked[1]})
                    rect = self.rect()
                    for _ in range(20):
                        if (rect["width"], rect["height"]) == expected:
                            break
                        time.sleep(0.1)
                        rect = self.rect()
                    self.assertEqual((rect["width"], rect["height"]), expected, rect)
        finally:
            self.session.call("POST", "/window/rect", {"width": 1280, "height": 900})
