#!/usr/bin/python3
"""Loopback media server for the download tests and benchmarks.

Serves files over plain HTTP and HTTPS (self-signed certificate made at start) on 127.0.0.1 only.
Prints one line when ready:  READY http=<port> https=<port> ca=<certificate file>
Then reads commands from stdin, one JSON object per line, and answers each with one line:
  {"cmd": "route", "path": "/a.bin", "file": "/tmp/a", ...options}   -> OK
  {"cmd": "next", "path": "/a.bin", ...options}   one-shot options for the next request of path -> OK
  {"cmd": "log"}        -> LOG <json list of {"path","range","if_range","status"}>
  {"cmd": "clearlog"}   -> OK
Route options:
  etag, last_modified   validators sent with every answer and checked against If-Range
  validator             validator derived from the file's content, so it changes with the content:
                        "strong" (ETag), "weak" (W/ ETag), "last_modified" (a date), "none"
  ignore_range          answer 200 with the whole file whatever Range says
  status                answer this status with a small body instead of the file
  redirect              answer 302 to this path
  no_length             no Content-Length; the end of the body is the end of the connection
  cut_after             promise the full length but close after this many body bytes
  rate                  bytes per second (slow drip)
  shift_range           answer 206 starting this many bytes after the asked offset
"""
import atexit
import email.utils
import hashlib
import http.server
import json
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

ROUTES = {}
NEXT = {}
LOG = []
LOCK = threading.Lock()
CHUNK = 256 * 1024


DIGESTS = {}


def content_digest(file):
    st = os.stat(file)
    key = (file, st.st_size, st.st_mtime_ns)
    with LOCK:
        if key in DIGESTS:
            return DIGESTS[key]
    h = hashlib.sha1()
    with open(file, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    digest = h.hexdigest()[:16]
    with LOCK:
        DIGESTS[key] = digest
    return digest


def derived_validators(kind, file):
    if kind in (None, "none"):
        return {}
    digest = content_digest(file)
    if kind == "strong":
        return {"ETag": '"%s"' % digest}
    if kind == "weak":
        return {"ETag": 'W/"%s"' % digest}
    if kind == "last_modified":
        # A distinct date per content, whole seconds apart.
        return {"Last-Modified": email.utils.formatdate(1500000000 + int(digest[:7], 16), usegmt=True)}
    raise ValueError("unknown validator kind %r" % kind)


def options_for(path):
    with LOCK:
        opts = dict(ROUTES.get(path, {}))
        queue = NEXT.get(path)
        if queue:
            opts.update(queue.pop(0))
    return opts


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "MediaServer/1"

    def log_message(self, fmt, *args):
        pass

    def do_HEAD(self):
        self.serve(head=True)

    def do_GET(self):
        self.serve(head=False)

    def serve(self, head):
        try:
            self._serve(head)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            self.close_connection = True

    def _record(self, status):
        with LOCK:
            LOG.append({"path": self.path.split("?")[0], "range": self.headers.get("Range"),
                        "if_range": self.headers.get("If-Range"), "status": status})

    def _small(self, status, extra=None):
        body = b"no"
        self._record(status)
        self.send_response(status)
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _serve(self, head):
        path = self.path.split("?")[0]
        opts = options_for(path)
        if not opts:
            return self._small(404)
        if "redirect" in opts:
            return self._small(302, {"Location": opts["redirect"]})
        if "status" in opts:
            return self._small(int(opts["status"]))
        try:
            size = os.path.getsize(opts["file"])
        except OSError:
            return self._small(404)
        validators = derived_validators(opts.get("validator"), opts["file"])
        if opts.get("etag"):
            validators["ETag"] = opts["etag"]
        if opts.get("last_modified"):
            validators["Last-Modified"] = opts["last_modified"]

        start, status = 0, 200
        rng = self.headers.get("Range")
        if_range = self.headers.get("If-Range")
        if rng and not opts.get("ignore_range"):
            use_range = True
            if if_range is not None and if_range not in validators.values():
                use_range = False
            if use_range and rng.startswith("bytes=") and "," not in rng:
                first, _, _last = rng[6:].partition("-")
                if first.isdigit():
                    start = int(first)
                    if start >= size:
                        return self._small(416, {"Content-Range": "bytes */%d" % size, **validators})
                    status = 206
        if status == 206:
            start += int(opts.get("shift_range", 0))
            start = min(start, size)
        length = size - start
        self._record(status)
        self.send_response(status)
        for k, v in validators.items():
            self.send_header(k, v)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Accept-Ranges", "bytes")
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size))
        if opts.get("no_length"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        if head:
            return
        limit = length
        cut = opts.get("cut_after")
        if cut is not None:
            limit = min(limit, int(cut))
        rate = opts.get("rate")
        with open(opts["file"], "rb") as f:
            f.seek(start)
            if not rate and cut is None and not isinstance(self.connection, ssl.SSLSocket):
                self.connection.sendfile(f, start, limit)
            else:
                buf = bytearray(min(CHUNK, max(1024, int(rate) // 20)) if rate else CHUNK)
                view = memoryview(buf)
                left = limit
                began = time.monotonic()
                sent = 0
                while left > 0:
                    n = f.readinto(view[:min(len(buf), left)])
                    if not n:
                        break
                    self.wfile.write(view[:n])
                    left -= n
                    sent += n
                    if rate:
                        ahead = sent / float(rate) - (time.monotonic() - began)
                        if ahead > 0:
                            time.sleep(ahead)
        if cut is not None and cut < length:
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass


def make_cert(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def main():
    folder = tempfile.mkdtemp(prefix="media-server-")
    atexit.register(shutil.rmtree, folder, True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    cert, key = make_cert(folder)
    plain = Server(("127.0.0.1", 0), Handler)
    secure = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for s in (plain, secure):
        threading.Thread(target=s.serve_forever, daemon=True).start()
    print("READY http=%d https=%d ca=%s" % (plain.server_address[1], secure.server_address[1], cert), flush=True)
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        cmd = json.loads(line)
        kind = cmd.pop("cmd")
        with LOCK:
            if kind == "route":
                ROUTES[cmd.pop("path")] = cmd
                reply = "OK"
            elif kind == "next":
                NEXT.setdefault(cmd.pop("path"), []).append(cmd)
                reply = "OK"
            elif kind == "log":
                reply = "LOG " + json.dumps(LOG)
            elif kind == "clearlog":
                LOG.clear()
                reply = "OK"
            else:
                reply = "ERR"
        print(reply, flush=True)


if __name__ == "__main__":
    main()
