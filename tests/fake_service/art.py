"""Artwork of the demo catalogue: posters, backdrops, cast, genre, plan and gateway pictures and the
accounts' avatars, drawn on request.

The catalogue names its pictures by root-relative addresses ("/media/posters/salt-desert.jpg"); the
API answers carry them as full addresses on the plain-HTTP port, which draws each as a PNG: a
gradient in colours taken from the name, with soft diagonal bands, so that every title looks
different and the client's image loading is exercised end to end. Standard library only.
"""

import colorsys
import hashlib
import struct
import threading
import zlib

KINDS = {
    # kind: (width, height) of the drawn picture
    "posters": (240, 360),
    "backdrops": (640, 360),
    "people": (160, 160),
    "genres": (320, 180),
    "plans": (96, 96),
    "gateways": (232, 120),
    # The accounts' own avatars; an uploaded one is served as it was sent.
    "avatars": (160, 160),
}
PREFIXES = tuple(f"/media/{kind}/" for kind in KINDS)

_cache = {}
_lock = threading.Lock()
# Uploaded avatars by the first 12 hex digits of their bytes' SHA-256: served as they were sent.
_uploads = {}
MAX_UPLOAD = 8 * 1024 * 1024
UPLOAD_PREFIX = "/media/avatars/"


def _png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b""))


def _draw(path):
    kind = path.split("/")[2]
    width, height = KINDS[kind]
    digest = hashlib.sha256(path.encode("utf-8")).digest()
    hue = digest[0] / 255.0
    top = [int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.55, 0.85)]
    bottom = [int(c * 255) for c in colorsys.hsv_to_rgb((hue + 0.12) % 1.0, 0.7, 0.25)]
    period = 24 + digest[1] % 40
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        base = [int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)]
        plain = bytes(base)
        light = bytes(min(255, c + 18) for c in base)
        # Bands of `period` pixels, alternating, moved one pixel per row.
        cycle = (plain * period + light * period)
        reps = (width + y) // (2 * period) + 2
        line = cycle * reps
        offset = (y % (2 * period)) * 3
        rows.append(line[offset:offset + width * 3])
    return _png(width, height, rows)


def is_art(path):
    return (path.startswith(PREFIXES) and path.count("/") == 3) or is_upload(path)


def keep_upload(sha256, payload):
    """Keeps an uploaded file's bytes; the avatar address that names its hash then serves them."""
    if len(payload) <= MAX_UPLOAD:
        with _lock:
            _uploads[sha256[:12]] = payload


def is_upload(path):
    if not path.startswith(UPLOAD_PREFIX) or path.count("/") != 3:
        return False
    with _lock:
        return path[len(UPLOAD_PREFIX):][:12] in _uploads


def picture(path):
    """Bytes of the picture at this address: an uploaded avatar as sent, anything else drawn as a PNG."""
    with _lock:
        upload = _uploads.get(path[len(UPLOAD_PREFIX):][:12]) if path.startswith(UPLOAD_PREFIX) else None
        if upload is not None:
            return upload
        if path not in _cache:
            _cache[path] = _draw(path)
        return _cache[path]


def with_art_base(node, base):
    """Puts `base` before every root-relative picture address in an API answer (in place)."""
    if isinstance(node, dict):
        for key, value in node.items():
            if isinstance(value, str) and is_art(value):
                node[key] = base + value
            else:
                with_art_base(value, base)
    elif isinstance(node, list):
        for i, value in enumerate(node):
            if isinstance(value, str) and is_art(value):
                node[i] = base + value
            else:
                with_art_base(value, base)
