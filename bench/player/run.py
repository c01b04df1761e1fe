#!/usr/bin/python3
"""The application's player against the mpv command, like for like, alternating runs.

    run.py --build BUILD_DIR [--runs N] [--cpu-seconds S] [--only load,start,cpu] [--threads]

Both players draw through OpenGL on EGL (software Mesa under Xvfb here), decode in software
(hwdec=no) with audio to the null output, in a 640x360 window, from the same clip (made the tests'
way) and the same loopback HTTP server. The swap probe (LD_PRELOAD, swap_probe.cpp) stamps the
swap of the first picture that is not black with CLOCK_MONOTONIC, the clock of time.monotonic().

- load: a running player whose window is already on screen, from the load command to the first
  picture: the application's host is told "open URL" on its standard input, mpv --idle
  --force-window gets `loadfile` over --input-ipc-server. The application's side runs three ways:
  "engine from the reserve" takes the core that the engine reserve made at start and makes the
  video item when told to open, as opening the player screen does; "engine made on open" makes a
  new engine there instead (the player screen before the reserve); "engine made before" has
  engine, item and render context from its start.
- start: from starting the process to the first picture (`bench_player_host --open URL` against
  `mpv URL`).
- cpu: user+system CPU time of the whole process (/proc/PID/stat) over a stretch of playback that
  starts 2 s after the first picture; the probe also counts the swaps, to show both drew alike.

Each figure: min/median/max of each side and of the per-run ratio (application / mpv, run i
against run i); the goal is a median ratio of at most 1.1. The load average is printed with each
part: the machine is shared, so absolute times move, ratios of alternating runs much less.
"""

import argparse
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RANGE_SERVER = os.path.join(ROOT, "tests", "screen", "player", "engine", "range_http_server.py")
WINDOW = (640, 360)
TIMEOUT = 30.0
SETTLE = 0.3  # after the running player is on screen, before the load command


def mpv_options(cache_dir):
    """The engine's own options (MpvMediaEngine::start), given to the mpv command."""
    return [
        "--no-config", "--vo=gpu", "--gpu-api=opengl", "--gpu-context=x11egl", "--gpu-sw=yes",
        "--hwdec=no", "--gpu-hwdec-interop=no", "--ao=null", "--keep-open=yes", "--sub-auto=no",
        "--sub-visibility=no", "--load-scripts=no", "--load-stats-overlay=no", "--load-osd-console=no",
        "--load-auto-profiles=no", "--ytdl=no", "--osc=no", "--osd-level=0",
        "--input-default-bindings=no", "--input-vo-keyboard=no", "--input-terminal=no",
        "--network-timeout=5", "--cache=yes", "--cache-on-disk=yes", f"--cache-dir={cache_dir}",
        "--demuxer-max-bytes=33554432", "--demuxer-max-back-bytes=33554432", "--hr-seek=yes",
        f"--geometry={WINDOW[0]}x{WINDOW[1]}", "--msg-level=all=error",
    ]


class Bench:
    def __init__(self, args):
        self.build = os.path.abspath(args.build)
        self.host = os.path.join(self.build, "bin", "bench_player_host")
        self.probe = os.path.join(self.build, "bin", "libzelmora_swap_probe.so")
        for path in (self.host, self.probe):
            if not os.path.exists(path):
                sys.exit(f"missing {path}: build the bench_player_host and zelmora_swap_probe targets")
        if not shutil.which("mpv"):
            sys.exit("the mpv command is not installed (Debian package mpv)")
        self.work = tempfile.mkdtemp(prefix="zelmora-player-bench.")
        self.cache = os.path.join(self.work, "cache")
        os.mkdir(self.cache)
        self.stamp_file = os.path.join(self.work, "stamp")
        self.count_file = os.path.join(self.work, "swaps")
        self.server = None

    def close(self):
        if self.server:
            self.server.kill()
            self.server.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def make_clip(self, seconds):
        clip = os.path.join(self.work, "clip.mp4")
        subprocess.run([self.host, "--make-clip", clip, str(seconds), "1280x720"], check=True)
        return clip

    def serve(self):
        self.server = subprocess.Popen(["/usr/bin/python3", RANGE_SERVER, self.work], stdout=subprocess.PIPE, text=True)
        port = int(self.server.stdout.readline())
        return f"http://127.0.0.1:{port}/clip.mp4"

    def env(self):
        env = dict(os.environ)
        env["LD_PRELOAD"] = self.probe
        env["ZELMORA_SWAP_PROBE"] = self.stamp_file
        env["ZELMORA_SWAP_COUNTER"] = self.count_file
        env.pop("QT_QUICK_BACKEND", None)
        return env

    def reset_probe(self):
        for path in (self.stamp_file, self.count_file):
            if os.path.exists(path):
                os.unlink(path)

    def swaps(self):
        try:
            with open(self.count_file, "rb") as f:
                data = f.read(8)
            return int.from_bytes(data, "little") if len(data) == 8 else 0
        except FileNotFoundError:
            return 0

    def picture_stamp(self, process, deadline):
        """CLOCK_MONOTONIC seconds of the first picture's swap, once the probe has written it."""
        while time.monotonic() < deadline:
            try:
                with open(self.stamp_file) as f:
                    text = f.read()
                if text.endswith("\n"):
                    return float(text.split()[0])
            except FileNotFoundError:
                pass
            if process.poll() is not None:
                raise RuntimeError(f"{process.args[0]} ended ({process.returncode}) before its first picture")
            time.sleep(0.001)
        raise RuntimeError(f"{process.args[0]}: no picture within {TIMEOUT:.0f} s")

    @staticmethod
    def stop(process):
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def has_picture(self):
        return os.path.exists(self.stamp_file) and os.path.getsize(self.stamp_file) > 0

    # --- a running player ----------------------------------------------------------------------

    def app_load(self, url, way):
        self.reset_probe()
        command = [self.host, "--serve"] + {"cold": [], "reserve": ["--reserve"], "first": ["--engine-first"]}[way]
        process = subprocess.Popen(command, env=self.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True)
        try:
            if process.stdout.readline().strip() != "ready":
                raise RuntimeError("bench_player_host never got ready")
            time.sleep(SETTLE)
            if self.has_picture():
                raise RuntimeError("bench_player_host drew a picture before any load")
            start = time.monotonic()
            process.stdin.write(f"open {url}\n")
            process.stdin.flush()
            return self.picture_stamp(process, start + TIMEOUT) - start
        finally:
            self.stop(process)

    def mpv_load(self, url):
        self.reset_probe()
        ipc = os.path.join(self.work, "mpv.socket")
        if os.path.exists(ipc):
            os.unlink(ipc)
        command = ["mpv"] + mpv_options(self.cache) + ["--idle=yes", "--force-window=yes", f"--input-ipc-server={ipc}"]
        process = subprocess.Popen(command, env=self.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            deadline = time.monotonic() + TIMEOUT
            while True:  # the window on screen and the IPC server listening
                if time.monotonic() > deadline or process.poll() is not None:
                    raise RuntimeError("mpv --idle never got ready")
                if self.swaps() > 0:
                    try:
                        connection.connect(ipc)
                        break
                    except (FileNotFoundError, ConnectionRefusedError):
                        pass
                time.sleep(0.005)
            time.sleep(SETTLE)
            if self.has_picture():
                raise RuntimeError("mpv drew a picture before any load")
            message = (json.dumps({"command": ["loadfile", url, "replace"]}) + "\n").encode()
            start = time.monotonic()
            connection.sendall(message)
            return self.picture_stamp(process, start + TIMEOUT) - start
        finally:
            connection.close()
            self.stop(process)

    # --- from process start --------------------------------------------------------------------

    def start_to_picture(self, command):
        self.reset_probe()
        env = self.env()
        start = time.monotonic()
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            return self.picture_stamp(process, start + TIMEOUT) - start
        finally:
            self.stop(process)

    def app_start(self, url):
        return self.start_to_picture([self.host, "--open", url])

    def mpv_start(self, url):
        return self.start_to_picture(["mpv"] + mpv_options(self.cache) + [url])

    # --- CPU during playback -------------------------------------------------------------------

    def playback_cpu(self, command, seconds, threads):
        self.reset_probe()
        process = subprocess.Popen(command, env=self.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            self.picture_stamp(process, time.monotonic() + TIMEOUT)
            time.sleep(2.0)  # past start-up
            cpu_before, threads_before, swaps_before = process_cpu(process.pid), thread_cpu(process.pid), self.swaps()
            time.sleep(seconds)
            cpu_after, threads_after, swaps_after = process_cpu(process.pid), thread_cpu(process.pid), self.swaps()
            if process.poll() is not None:
                raise RuntimeError(f"{command[0]} ended during playback")
            per_thread = {name: threads_after[name] - threads_before.get(name, 0.0) for name in threads_after}
            return cpu_after - cpu_before, (swaps_after - swaps_before) / seconds, per_thread
        finally:
            self.stop(process)


CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def stat_cpu(path):
    with open(path) as f:
        text = f.read()
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    return name, (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def process_cpu(pid):
    return stat_cpu(f"/proc/{pid}/stat")[1]


def thread_cpu(pid):
    """CPU seconds per thread name (threads of one name added up)."""
    result = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            name, seconds = stat_cpu(f"/proc/{pid}/task/{task}/stat")
        except (FileNotFoundError, ProcessLookupError):
            continue
        result[name] = result.get(name, 0.0) + seconds
    return result


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def spread(values, scale=1.0, digits=1):
    values = [v * scale for v in values]
    return f"{min(values):.{digits}f} / {statistics.median(values):.{digits}f} / {max(values):.{digits}f}"


def report(label, app, mpv, scale, unit):
    ratios = [a / m for a, m in zip(app, mpv)]
    print(f"  {label}")
    print(f"    app {unit} min/median/max   {spread(app, scale)}")
    print(f"    mpv {unit} min/median/max   {spread(mpv, scale)}")
    print(f"    ratio app/mpv min/median/max  {spread(ratios, digits=2)}"
          f"   (ratio of medians {statistics.median(app) / statistics.median(mpv):.2f})")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cpu-seconds", type=float, default=10.0)
    parser.add_argument("--only", default="load,start,cpu")
    parser.add_argument("--threads", action="store_true", help="CPU seconds of each thread of both players")
    args = parser.parse_args()
    parts = set(args.only.split(","))
    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X display with GLX: run bench/player/run.sh")

    bench = Bench(args)
    try:
        clip = bench.make_clip(int(args.cpu_seconds) + 8)
        sources = [("local file", clip), ("loopback HTTP", bench.serve())]
        print(f"clip 1280x720 25 fps H.264 (+2 AAC, 1 subtitle track), window {WINDOW[0]}x{WINDOW[1]}, "
              f"OpenGL on EGL (software), hwdec=no, ao=null; {args.runs} alternating runs per side")
        # One unmeasured run of each, so both read the clip and their libraries from the page cache.
        bench.app_start(clip)
        bench.mpv_start(clip)

        if "load" in parts:
            print(f"\nload in a running player, load command -> first picture on screen (load average {load_average()})")
            for name, url in sources:
                reserve, cold, warm, mpv = [], [], [], []
                for _ in range(args.runs):
                    reserve.append(bench.app_load(url, "reserve"))
                    mpv.append(bench.mpv_load(url))
                    cold.append(bench.app_load(url, "cold"))
                    warm.append(bench.app_load(url, "first"))
                report(f"{name}, app (engine from the reserve, as the player screen does)", reserve, mpv, 1000, "ms")
                report(f"{name}, app (engine made on open)", cold, mpv, 1000, "ms")
                report(f"{name}, app (engine made before)", warm, mpv, 1000, "ms")
            print(f"  (load average after: {load_average()})")

        if "start" in parts:
            print(f"\nfrom process start to first picture on screen (load average {load_average()})")
            for name, url in sources:
                app, mpv = [], []
                for _ in range(args.runs):
                    app.append(bench.app_start(url))
                    mpv.append(bench.mpv_start(url))
                report(name, app, mpv, 1000, "ms")
            print(f"  (load average after: {load_average()})")

        if "cpu" in parts:
            print(f"\nCPU over {args.cpu_seconds:g} s of playback, local file (load average {load_average()})")
            app, mpv, app_fps, mpv_fps = [], [], [], []
            app_threads, mpv_threads = {}, {}
            for _ in range(args.runs):
                used, fps, threads = bench.playback_cpu([bench.host, "--open", clip], args.cpu_seconds, args.threads)
                app.append(used)
                app_fps.append(fps)
                for k, v in threads.items():
                    app_threads[k] = app_threads.get(k, 0.0) + v / args.runs
                used, fps, threads = bench.playback_cpu(["mpv"] + mpv_options(bench.cache) + [clip],
                                                        args.cpu_seconds, args.threads)
                mpv.append(used)
                mpv_fps.append(fps)
                for k, v in threads.items():
                    mpv_threads[k] = mpv_threads.get(k, 0.0) + v / args.runs
            report("whole process", app, mpv, 1, "s  ")
            print(f"    swaps per second: app {spread(app_fps)}, mpv {spread(mpv_fps)}")
            if args.threads:
                for label, table in (("app", app_threads), ("mpv", mpv_threads)):
                    print(f"    {label} threads, mean CPU s: " + ", ".join(
                        f"{k} {v:.2f}" for k, v in sorted(table.items(), key=lambda kv: -kv[1]) if v >= 0.01))
            print(f"  (load average after: {load_average()})")
    finally:
        bench.close()


if __name__ == "__main__":
    main()
