"""The demo's video: every film and episode source of the catalogue plays one short clip.

Made with ffmpeg on first use (a test picture with a tone, a few seconds long) and served with byte
ranges, so the player can seek in it.
"""

import os
import re
import subprocess
import tempfile
import threading

PREFIX = "/media/video/"
_lock = threading.Lock()
_path = None


def is_clip(path):
    return path.startswith(PREFIX)


def clip_path():
    global _path
    with _lock:
        if _path is None:
            folder = tempfile.mkdtemp(prefix="zelmora-clip-")
            target = os.path.join(folder, "clip.mp4")
            subprocess.run(
                ["ffmpeg", "-loglevel", "error", "-y",
                 "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=30",
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=30",
                 "-map", "0:v", "-map", "1:a", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                 "-c:a", "aac", "-movflags", "+faststart", target],
                check=True)
            _path = target
        return _path


def serve(handler, request):
    """Answers a GET or HEAD of a source with the clip, honouring one byte range."""
    try:
        path = clip_path()
    except (OSError, subprocess.CalledProcessError) as error:
        handler.send(503, f"no clip: {error}", "text/plain")
        return
    size = os.path.getsize(path)
    start, end = 0, size - 1
    status = 200
    match = re.fullmatch(r"bytes=(\d*)-(\d*)", request["headers"].get("range", ""))
    if match and (match.group(1) or match.group(2)):
        if match.group(1):
            start = int(match.group(1))
            end = int(match.group(2)) if match.group(2) else size - 1
        else:
            start = max(0, size - int(match.group(2)))
        end = min(end, size - 1)
        if start > end:
            handler.send_response(416)
            handler.send_header("Content-Range", f"bytes */{size}")
            handler.send_header("Content-Length", "0")
            handler.end_headers()
            return
        status = 206
    handler.send_response(status)
    handler.send_header("Content-Type", "video/mp4")
    handler.send_header("Accept-Ranges", "bytes")
    handler.send_header("Content-Length", str(end - start + 1))
    if status == 206:
        handler.send_header("Content-Range", f"bytes {start}-{end}/{size}")
    handler.end_headers()
    if handler.command == "HEAD":
        return
    with open(path, "rb") as f:
        f.seek(start)
        left = end - start + 1
        try:
            while left > 0:
                chunk = f.read(min(65536, left))
                if not chunk:
                    break
                handler.wfile.write(chunk)
                left -= len(chunk)
        except OSError:  # the player stopped reading
            pass
