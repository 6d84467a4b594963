# The test's own update server: HTTPS on the loopback address with a certificate chosen per test
# row, serving a manifest and packages that each row sets (with or without a length, in paced
# pieces so that progress can be seen).
import http.server
import ssl
import sys
import threading
import time


class Response:
    """A body sent in `pieces`, `pause` seconds apart, after `delay` seconds; `gate`, when given,
    holds the last piece until it is set. `length` announces another length than the body's (None:
    none at all)."""

    def __init__(self, body, length=-1, pieces=1, pause=0.0, gate=None, status=200, headers=None, delay=0.0):
        self.body = body
        self.delay = delay
        self.length = len(body) if length == -1 else length
        self.pieces = pieces
        self.pause = pause
        self.gate = gate
        self.status = status
        self.headers = headers or {}


class _Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.0: the connection closes after each answer, so a body without a length ends there.
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        server = self.server.owner
        server.requests.append(self.path)
        answer = server.routes.get(self.path)
        if answer is None:
            self.send_error(404)
            return
        if answer.delay:
            time.sleep(answer.delay)
        self.send_response(answer.status)
        self.send_header("Content-Type", "application/octet-stream")
        if answer.length is not None:
            self.send_header("Content-Length", str(answer.length))
        for name, value in answer.headers.items():
            self.send_header(name, value)
        self.end_headers()
        size = max(1, -(-len(answer.body) // answer.pieces))
        starts = list(range(0, len(answer.body), size))
        try:
            for start in starts:
                if answer.gate is not None and start == starts[-1]:
                    answer.gate.wait(60)
                self.wfile.write(answer.body[start:start + size])
                self.wfile.flush()
                if answer.pause:
                    time.sleep(answer.pause)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass  # the client stopped reading (a cap, a refused signature)

    def log_message(self, *args):
        pass


class _TlsServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client refusing the certificate ends the handshake: that is a row's expected outcome.
        if not isinstance(sys.exc_info()[1], ssl.SSLError):
            super().handle_error(request, client_address)

    def get_request(self):
        sock, address = self.socket.accept()
        # The handshake happens in the handler's thread, on its first read.
        return self.owner.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address


class UpdateServer:
    """Serves `routes` (path to Response) with the certificate of `use_certificate`."""

    def __init__(self, port, keys):
        self.keys = keys
        self.routes = {}
        self.requests = []
        self.use_certificate("test")
        try:
            self.httpd = _TlsServer(("127.0.0.1", port), _Handler)
        except OSError as error:
            raise RuntimeError(f"port {port} of the update test build is taken ({error}); rerun prepare.sh") from None
        self.httpd.owner = self
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def use_certificate(self, ca_name):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(f"{self.keys}/{ca_name}-server.pem", f"{self.keys}/{ca_name}-server.key")
        self.context = context

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
