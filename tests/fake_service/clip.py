"""The demo's video: every film and episode source of the catalogue plays one short clip.

Made with ffmpeg on first use (a test picture with two tones as two audio tracks and two subtitles, 30 s long) and served with byte
ranges, so the player can seek in it.
"""

import os
import re
import subprocess
import tempfile
import threading
import time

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
            # Two audio tracks (a Persian dubbing, the original by default) and two subtitles, so the
            # player's track menus have something to switch between.
            subtitles = []
            for name, line in (("fa", "این یک زیرنویس آزمایشی است"), ("en", "This is a test subtitle")):
                path = os.path.join(folder, name + ".srt")
                with open(path, "w", encoding="utf-8") as f:
                    for n in range(10):
                        f.write(f"{n + 1}\n00:00:{n * 3:02d},000 --> 00:00:{n * 3 + 2:02d},500\n{line} ({n + 1})\n\n")
                subtitles.append(path)
            subprocess.run(
                ["ffmpeg", "-loglevel", "error", "-y",
                 "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=30",
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=30",
                 "-f", "lavfi", "-i", "sine=frequency=660:duration=30",
                 "-i", subtitles[0], "-i", subtitles[1],
                 "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s", "-map", "4:s",
                 "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                 "-c:a", "aac", "-c:s", "mov_text",
                 "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=Original",
                 "-metadata:s:a:1", "language=per", "-metadata:s:a:1", "title=Dubbed",
                 "-metadata:s:s:0", "language=per", "-metadata:s:s:1", "language=eng",
                 "-disposition:a:0", "default", "-disposition:a:1", "0",
                 "-disposition:s:0", "0", "-disposition:s:1", "0",
                 "-movflags", "+faststart", target],
                check=True)
            _path = target
        return _path


def serve(handler, request, rate=0):
    """Answers a GET or HEAD of a source with the clip, honouring one byte range; `rate` (bytes per
    second, 0: unpaced) paces the body like a real connection, so a download lasts long enough to be
    paused."""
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
        began = time.monotonic()
        sent = 0
        try:
            while left > 0:
                chunk = f.read(min(65536, left))
                if not chunk:
                    break
                handler.wfile.write(chunk)
                left -= len(chunk)
                sent += len(chunk)
                if rate > 0:
                    ahead = sent / rate - (time.monotonic() - began)
                    if ahead > 0:
                        time.sleep(ahead)
        except OSError:  # the player stopped reading
            pass
