#!/usr/bin/python3
"""Local fake of the Zelmora service for tests and the demo.

* HTTPS API on 127.0.0.1 (self-signed certificate made at start; its SPKI pin goes into the
  configuration text), operations from OPERATIONS below.
* Plain HTTP on a second loopback port: the remote-configuration file (both request forms) and
  the control interface under /__control/ (request log, scripted failures, shutdown).

On start it prints one JSON line: {"api_port", "config_port", "base_url", "config_url", "pin", ...}.
"""

import argparse
import base64
import copy
import datetime
import email.parser
import email.policy
import hashlib
import json
import os
import signal
import socket
import ssl
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from cryptography import x509
from cryptography.hazmat.primitives import hashes, padding, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.x509.oid import NameOID

import art
import clip

HERE = os.path.dirname(os.path.abspath(__file__))
CONFIG_PATH = "/config/zelmora.txt"


# ---------------------------------------------------------------------------------------------
# Certificate, pin and configuration text

def make_certificate(directory):
    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "zelmora fake service")])
    now = datetime.datetime.now(datetime.timezone.utc)
    import ipaddress
    cert = (x509.CertificateBuilder()
            .subject_name(name).issuer_name(name)
            .public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=7))
            .add_extension(x509.SubjectAlternativeName([
                x509.DNSName("localhost"), x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
            .sign(key, hashes.SHA256()))
    cert_path = os.path.join(directory, "cert.pem")
    key_path = os.path.join(directory, "key.pem")
    with open(cert_path, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(key_path, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))
    spki = key.public_key().public_bytes(serialization.Encoding.DER,
                                         serialization.PublicFormat.SubjectPublicKeyInfo)
    pin = base64.b64encode(hashlib.sha256(spki).digest()).decode("ascii")
    return cert_path, key_path, pin, cert.public_bytes(serialization.Encoding.PEM).decode("ascii")


def encipher(plain, key, iv):
    padder = padding.PKCS7(128).padder()
    data = padder.update(plain.encode("utf-8")) + padder.finalize()
    encryptor = Cipher(algorithms.AES(key.encode("utf-8")), modes.CBC(iv.encode("utf-8"))).encryptor()
    return base64.b64encode(encryptor.update(data) + encryptor.finalize()).decode("ascii")


# ---------------------------------------------------------------------------------------------
# Sample data: JSON files under data/ when present, tiny defaults otherwise

def load_data():
    data = {}
    directory = os.path.join(HERE, "data")
    if os.path.isdir(directory):
        for name in sorted(os.listdir(directory)):
            if name.endswith(".json"):
                try:
                    with open(os.path.join(directory, name), encoding="utf-8") as f:
                        data[name[:-5]] = json.load(f)
                except (OSError, ValueError) as error:
                    print(f"fake service: skipping data/{name}: {error}", file=sys.stderr)
    return data


DEFAULT_STARTUP = {
    "genres": [{"id": 1, "name": "درام", "link": "", "icon": "", "background_url": "", "count": 0}],
    "vip_info": {"is_active": False, "days": 0, "percentage": 0},
    "support_link": "https://t.me/zelmora_support",
    "have_unread_notif": False,
    "version": {"version": 1, "requires_version": 0},
}
DEFAULT_TOKENS = ["test-token", "demo-token"]


class State:
    def __init__(self, args):
        self.lock = threading.Lock()
        self.log = []
        self.failures = {}        # operation name -> list of scripted failures
        self.config_failures = []  # scripted failures of the configuration file, consumed in order
        self.config_override = None
        # Address put before the catalogue's root-relative media links ("/media/..."); empty: as is.
        self.media_base = (getattr(args, "media_base", "") or "").rstrip("/")
        # Address put before the catalogue's root-relative pictures: the plain-HTTP port, which draws them.
        self.art_base = ""
        self.data = load_data()
        self.args = args
        self.stop = threading.Event()
        self.holds = {}            # name -> threading.Event that a held answer waits for

    def record(self, entry):
        entry["received"] = time.monotonic()
        with self.lock:
            self.log.append(entry)

    def next_failure(self, name):
        with self.lock:
            queue = self.failures.get(name)
            if not queue:
                return None
            failure = queue[0]
            times = failure.get("times", 1)
            if times > 0:
                failure["times"] = times - 1
                if failure["times"] == 0:
                    queue.pop(0)
            return failure

    def hold(self, name):
        with self.lock:
            return self.holds.setdefault(name, threading.Event())

    def release_all(self):
        with self.lock:
            for event in self.holds.values():
                event.set()
            self.holds.clear()

    def next_config_failure(self):
        with self.lock:
            if not self.config_failures:
                return None
            failure = self.config_failures[0]
            failure["times"] = failure.get("times", 1) - 1
            if failure["times"] <= 0:
                self.config_failures.pop(0)
            return failure


# ---------------------------------------------------------------------------------------------
# API operations: name -> (method, path, handler). Handlers take (state, request) and return
# (status, envelope) or (status, body bytes, content type).

def envelope(result=None, status=True, message=""):
    return {"status": status, "message": message, "result": result}


def token_of(request):
    header = request["headers"].get("zelmora-api-key", "")
    return header[len("Bearer "):] if header.startswith("Bearer ") else ""


def handle_startup(state, request):
    result = dict(DEFAULT_STARTUP)
    result.update(state.data.get("startup", {}))
    tokens = state.data.get("tokens", DEFAULT_TOKENS)
    result["is_auth"] = token_of(request) in tokens
    return 200, envelope(result)


def handle_echo(state, request):
    return 200, envelope({"method": request["method"], "query": request["query"], "body": request["body"]})


def handle_redirect(state, request):
    target = request["query"].get("to", [""])[0]
    return 302, b"", "text/plain", {"Location": target}


# Web pages of the plain port that a browser opens (the payment page): path prefix -> handler taking
# (state, request) and returning (status, body, content type[, headers]).
PAGES = {}

OPERATIONS = {
    "startup": ("GET", "/api/startup", handle_startup),
    # Test operations: echo the request back, redirect elsewhere.
    "echo_get": ("GET", "/api/test/echo", handle_echo),
    "echo_post": ("POST", "/api/test/echo", handle_echo),
    "echo_put": ("PUT", "/api/test/echo", handle_echo),
    "echo_delete": ("DELETE", "/api/test/echo", handle_echo),
    "redirect": ("GET", "/api/test/redirect", handle_redirect),
}


def load_operation_modules():
    """Adds the operations of every ops_*.py beside this file. Each module defines
    register(operations, helpers): it adds name -> (method, path, handler) entries; a path may hold
    {placeholders}, whose decoded values the handler finds in request["params"]."""
    import importlib.util
    import types
    helpers = types.SimpleNamespace(envelope=envelope, token_of=token_of, data_dir=os.path.join(HERE, "data"),
                                    pages=PAGES)
    for file_name in sorted(os.listdir(HERE)):
        if not (file_name.startswith("ops_") and file_name.endswith(".py")):
            continue
        loader = importlib.util.spec_from_file_location(file_name[:-3], os.path.join(HERE, file_name))
        module = importlib.util.module_from_spec(loader)
        loader.loader.exec_module(module)
        module.register(OPERATIONS, helpers)


def path_pattern(path):
    import re
    parts = re.split(r"(\{[a-zA-Z_]+\})", path)
    regex = "".join(f"(?P<{p[1:-1]}>[^/]+)" if p.startswith("{") else re.escape(p) for p in parts)
    return re.compile(f"^{regex}$")


load_operation_modules()
ROUTES = [(name, method, path_pattern(path), handler) for name, (method, path, handler) in OPERATIONS.items()]


# ---------------------------------------------------------------------------------------------
# Request parsing and logging

def parse_body(headers, raw):
    content_type = headers.get("content-type", "")
    if not raw:
        return None
    if content_type.startswith("application/json"):
        try:
            return {"json": json.loads(raw.decode("utf-8"))}
        except ValueError:
            return {"raw": raw.decode("utf-8", "replace")}
    if content_type.startswith("multipart/form-data"):
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + raw)
        form = []
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            filename = part.get_param("filename", header="content-disposition")
            payload = part.get_payload(decode=True) or b""
            if filename is not None:
                digest = hashlib.sha256(payload).hexdigest()
                art.keep_upload(digest, payload)
                form.append({"name": name, "filename": filename, "content_type": part.get_content_type(),
                             "size": len(payload), "sha256": digest})
            else:
                form.append({"name": name, "value": payload.decode("utf-8", "replace")})
        return {"form": form}
    return {"raw": raw.decode("utf-8", "replace")}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ZelmoraFake/1.0"

    def log_message(self, fmt, *args):
        pass

    def setup(self):
        # The TLS handshake runs here, on the request's own thread, so one slow or refusing client
        # cannot stall the accept loop.
        self.request.settimeout(30)
        # Headers and body go out in separate writes; without this each answer waits for a delayed ACK.
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()
        super().setup()

    @property
    def state(self):
        return self.server.state

    def read_request(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        parsed = urllib.parse.urlsplit(self.path)
        headers = {k.lower(): v for k, v in self.headers.items()}
        return {
            "method": self.command,
            "path": parsed.path,
            "raw_query": parsed.query,
            "query": urllib.parse.parse_qs(parsed.query, keep_blank_values=True),
            "headers": headers,
            "body": parse_body(headers, raw),
            "port": self.server.server_address[1],
        }

    def send(self, status, body, content_type="application/json", extra_headers=None):
        if isinstance(body, (dict, list)):
            body = json.dumps(body, ensure_ascii=False).encode("utf-8")
        elif isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in (extra_headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def apply_failure(self, failure, entry=None):
        """Answers as the scripted failure says; returns False when it only delays or holds."""
        if failure.get("hold"):
            # Held until the test releases it (at most a minute, so that a failing test cannot
            # keep a thread forever).
            self.state.hold(failure["hold"]).wait(60)
        if failure.get("delay"):
            time.sleep(float(failure["delay"]))
        if "stream" in failure:
            self.stream_body(failure, entry)
            return True
        if failure.get("drop_before_answer"):
            # The request has been read; the connection closes with not one byte of an answer.
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return True
        if failure.get("drop"):
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "4096")
            self.end_headers()
            self.wfile.write(b'{"status": tr')
            self.wfile.flush()
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return True
        if "status" in failure or "body" in failure or "json" in failure:
            status = int(failure.get("status", 200))
            if "json" in failure:
                self.send(status, failure["json"], failure.get("content_type", "application/json"))
            else:
                self.send(status, failure.get("body", ""), failure.get("content_type", "text/plain; charset=utf-8"))
            return True
        return False

    def stream_body(self, failure, entry):
        """{"stream": {"bytes": N, "length": bool}}: a 200 (or "status") answer of N blanks, with or
        without a Content-Length. How many bytes went out before the client stopped reading is noted
        in the request's log entry as "streamed"."""
        stream = failure["stream"] or {}
        size = int(stream.get("bytes", 0))
        self.send_response(int(failure.get("status", 200)))
        self.send_header("Content-Type", failure.get("content_type", "application/json"))
        if stream.get("length", True):
            self.send_header("Content-Length", str(size))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        chunk = b" " * 65536
        sent = 0
        try:
            while sent < size:
                piece = chunk[:min(len(chunk), size - sent)]
                self.wfile.write(piece)
                sent += len(piece)
            self.wfile.flush()
        except OSError:  # the client went away (ssl.SSLError is one too)
            pass
        self.close_connection = True
        if entry is not None:
            with self.state.lock:
                entry["streamed"] = sent

    def dispatch(self):
        try:
            request = self.read_request()
        except Exception as error:  # a malformed request must not kill the thread pool
            self.send(400, {"status": False, "message": str(error)})
            return
        if self.server.kind == "control":
            if request["path"].startswith("/__control/"):
                return self.control(request)
            if art.is_art(request["path"]):
                # Pictures are not API requests: they stay out of the log.
                return self.send(200, art.picture(request["path"]), "image/png")
            if self.state.args.demo_media and clip.is_clip(request["path"]):
                return clip.serve(self, request, self.state.args.media_rate * 1024)
            for prefix, page in PAGES.items():
                if request["path"].startswith(prefix):
                    self.state.record(request)
                    answer = page(self.state, request)
                    return self.send(answer[0], answer[1], answer[2], answer[3] if len(answer) > 3 else None)
            return self.config_file(request)
        return self.api(request)

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = lambda self: self.dispatch()

    # --- API ---------------------------------------------------------------------------------
    def api(self, request):
        self.state.record(request)
        for name, method, pattern, handler in ROUTES:
            match = pattern.match(request["path"]) if method == request["method"] else None
            if match:
                request["params"] = {k: urllib.parse.unquote(v) for k, v in match.groupdict().items()}
                failure = self.state.next_failure(name)
                if failure and self.apply_failure(failure, request):
                    return
                answer = handler(self.state, request)
                if self.state.art_base and isinstance(answer[1], (dict, list)):
                    # Handlers may hand out the catalogue itself: rewrite a copy.
                    body = copy.deepcopy(answer[1])
                    art.with_art_base(body, self.state.art_base)
                    answer = (answer[0], body) + tuple(answer[2:])
                if len(answer) == 2:
                    self.send(answer[0], answer[1])
                else:
                    self.send(answer[0], answer[1], answer[2], answer[3] if len(answer) > 3 else None)
                # When the answer left, on the clock the benchmarks read (CLOCK_MONOTONIC).
                request["answered"] = time.monotonic()
                return
        self.send(404, {"status": False, "message": "not found", "result": None})

    # --- configuration file --------------------------------------------------------------------
    def config_file(self, request):
        if request["path"] not in (CONFIG_PATH, CONFIG_PATH + "/uc"):
            self.send(404, "not found", "text/plain")
            return
        self.state.record(request)
        failure = self.state.next_config_failure()
        if failure and self.apply_failure(failure):
            return
        args = self.state.args
        if request["path"].endswith("/uc"):
            query = request["query"]
            if query.get("export") != ["download"] or query.get("id") != [args.file_id]:
                self.send(404, "unknown file", "text/plain")
                return
        self.send(200, self.state.config_override or self.server.config_text, "text/plain; charset=utf-8")

    # --- control -------------------------------------------------------------------------------
    def control(self, request):
        if self.client_address[0] != "127.0.0.1":
            self.send(403, {"error": "loopback only"})
            return
        action = request["path"][len("/__control/"):]
        body = (request["body"] or {}).get("json") or {}
        state = self.state
        if action == "requests":
            with state.lock:
                self.send(200, list(state.log))
        elif action == "clear":
            with state.lock:
                state.log.clear()
            self.send(200, {"ok": True})
        elif action == "fail":
            # {"operation": name, "status"?, "body"?, "json"?, "content_type"?, "delay"?, "hold"?, "drop"?,
            #  "drop_before_answer"?, "stream"?, "times"?}
            name = body.get("operation")
            if name not in OPERATIONS:
                self.send(400, {"error": f"unknown operation {name}"})
                return
            with state.lock:
                state.failures.setdefault(name, []).append(dict(body))
            self.send(200, {"ok": True})
        elif action == "release":
            # {"name": ...}: answers held under that name go out now.
            state.hold(str(body.get("name", ""))).set()
            self.send(200, {"ok": True})
        elif action == "config_fail":
            with state.lock:
                state.config_failures.append(dict(body))
            self.send(200, {"ok": True})
        elif action == "config_text":
            # {"plain": "..."} enciphers a plain text; {"text": "..."} serves a text as is; {} resets.
            if "plain" in body:
                text = encipher(body["plain"], state.args.aes_key, state.args.aes_iv)
            else:
                text = body.get("text")
            with state.lock:
                state.config_override = text
            self.send(200, {"ok": True, "text": text})
        elif action == "media_base":
            # {"base": "http://127.0.0.1:<port>"} points the catalogue's media links there; {} undoes it.
            with state.lock:
                state.media_base = str(body.get("base") or "").rstrip("/")
            self.send(200, {"ok": True})
        elif action == "reset":
            with state.lock:
                state.failures.clear()
                state.config_failures.clear()
                state.config_override = None
                state.media_base = (state.args.media_base or "").rstrip("/")
                state.log.clear()
            state.release_all()
            self.send(200, {"ok": True})
        elif action == "shutdown":
            self.send(200, {"ok": True})
            state.stop.set()
        else:
            self.send(404, {"error": f"unknown control {action}"})


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, address, kind, state):
        super().__init__(address, Handler)
        self.kind = kind
        self.state = state

    def handle_error(self, request, client_address):
        # Clients that refuse the certificate or drop the connection are expected in tests.
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--aes-key", required=True)
    parser.add_argument("--aes-iv", required=True)
    parser.add_argument("--file-id", required=True)
    parser.add_argument("--socket-url", default="")
    parser.add_argument("--pin", default=None, help="pin to put in the configuration (default: the real one)")
    parser.add_argument("--demo-media", action="store_true",
                        help="serve one generated clip for every film and episode source, on the plain port")
    parser.add_argument("--media-rate", type=int, default=0,
                        help="KiB per second at which the demo clip is sent (0: as fast as possible)")
    parser.add_argument("--return-app", default="",
                        help="program the payment page hands its return link to, as the desktop does with a "
                             "link of the zelmora scheme (the demo passes the application)")
    parser.add_argument("--media-base", default="",
                        help="address put before the catalogue's root-relative media links, e.g. http://127.0.0.1:8080")
    args = parser.parse_args()
    if len(args.aes_key.encode()) != 32 or len(args.aes_iv.encode()) != 16:
        parser.error("the key must be 32 bytes and the IV 16 bytes")

    state = State(args)
    workdir = tempfile.mkdtemp(prefix="zelmora-fake-")
    cert_path, key_path, pin, cert_pem = make_certificate(workdir)

    api = Server(("127.0.0.1", 0), "api", state)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert_path, key_path)
    api.socket = context.wrap_socket(api.socket, server_side=True, do_handshake_on_connect=False)
    control = Server(("127.0.0.1", 0), "control", state)
    for path in (cert_path, key_path):
        os.unlink(path)
    os.rmdir(workdir)

    api_port = api.server_address[1]
    config_port = control.server_address[1]
    state.art_base = f"http://127.0.0.1:{config_port}"
    if args.demo_media and not args.media_base:
        # The sources point at this service's own clip (and keep doing so after a reset).
        args.media_base = state.art_base
        state.media_base = state.art_base
        # Made now, so the first play does not wait for it.
        threading.Thread(target=clip.clip_path, daemon=True).start()
    base_url = f"https://127.0.0.1:{api_port}"
    socket_url = args.socket_url or base_url
    plain = f"{base_url};{args.pin if args.pin is not None else pin};{socket_url}"
    config_text = encipher(plain, args.aes_key, args.aes_iv)
    control.config_text = api.config_text = config_text

    threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True)
               for s in (api, control)]
    for t in threads:
        t.start()

    def on_signal(signum, frame):
        state.stop.set()
    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    print(json.dumps({
        "api_port": api_port,
        "config_port": config_port,
        "base_url": base_url,
        "config_url": f"http://127.0.0.1:{config_port}{CONFIG_PATH}",
        "control_url": f"http://127.0.0.1:{config_port}/__control",
        "pin": pin,
        "socket_url": socket_url,
        "config_text": config_text,
        "cert_pem": cert_pem,
    }), flush=True)

    while not state.stop.wait(0.2):
        pass
    for s in (api, control):
        s.shutdown()
        s.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
