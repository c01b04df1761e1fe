"""Loopback HTTP server for the self-update download tests. Prints its port, then serves until killed."""
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BLOCK = bytes(range(256)) * 256  # 64 KiB


def body(size):
    return (BLOCK * (size // len(BLOCK) + 1))[:size]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, data, length=True, extra_headers=()):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if length:
            self.send_header("Content-Length", str(len(data)))
        else:
            self.send_header("Connection", "close")
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        # Several writes so the client sees several chunks.
        for i in range(0, len(data), 32768):
            self.wfile.write(data[i:i + 32768])
            self.wfile.flush()
        if not length:
            self.close_connection = True

    def do_GET(self):
        path = self.path.split("?")[0]
        if path.startswith("/files/"):
            size = 300000
            self.send_body(body(size))
        elif path == "/nolength/app.bin":
            self.send_body(body(1024 * 1024 + 1000), length=False)
        elif path.startswith("/status/"):
            code = int(path.rsplit("/", 1)[1])
            self.send_response(code)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "/files/redirected.dmg")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/slow/app.dmg":
            self.send_response(200)
            self.send_header("Content-Length", str(100 * 65536))
            self.end_headers()
            try:
                for _ in range(100):
                    self.wfile.write(BLOCK)
                    self.wfile.flush()
                    time.sleep(0.05)
            except (BrokenPipeError, ConnectionResetError):
                pass
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
