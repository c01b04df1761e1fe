"""Loopback HTTPS server for the self-update download tests. Its certificate (made at start, for
127.0.0.1) validates only where a test adds it to the trusted ones. Prints one JSON line with its port
and certificate, then serves until killed."""
import datetime
import ipaddress
import json
import os
import ssl
import tempfile
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID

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
        elif path == "/redirect-to-http":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d/files/plain.dmg" % self.server.server_address[1])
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


def make_certificate(directory):
    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "zelmora update tests")])
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (x509.CertificateBuilder()
            .subject_name(name).issuer_name(name)
            .public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=7))
            .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                           critical=False)
            .sign(key, hashes.SHA256()))
    cert_path = os.path.join(directory, "cert.pem")
    key_path = os.path.join(directory, "key.pem")
    pem = cert.public_bytes(serialization.Encoding.PEM)
    with open(cert_path, "wb") as f:
        f.write(pem)
    with open(key_path, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))
    return cert_path, key_path, pem.decode("ascii")


class TlsHandler(Handler):
    def setup(self):
        # The handshake runs on the request's own thread, so a client that refuses the certificate
        # never stalls the accept loop.
        self.request.settimeout(30)
        self.request.do_handshake()
        super().setup()


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, context):
        super().__init__(("127.0.0.1", 0), TlsHandler)
        self.context = context

    def get_request(self):
        sock, address = super().get_request()
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        # Clients that refuse the certificate or abort a download are expected here.
        pass


with tempfile.TemporaryDirectory() as workdir:
    cert_path, key_path, cert_pem = make_certificate(workdir)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert_path, key_path)
server = Server(context)
print(json.dumps({"port": server.server_address[1], "cert_pem": cert_pem}), flush=True)
server.serve_forever()
