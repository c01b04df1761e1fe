#!/usr/bin/python3
"""The home page left alone against a bare window running the same slider, alternating runs.

    run.py --app build/bin/zelmora --bare build/bin/bench_idle_bare --probe build/lib/libzelmora_swap_probe.so
           [--runs N] [--seconds S] [--hidden-seconds S] [--cores 6,7]

Both processes run pinned to the same cores (--cores, default 6,7), with the swap probe preloaded
(it counts every frame presented). Each run starts the program, waits until its page is on screen
and its pictures are in, then for --seconds counts the frames presented and the process's CPU time
(user + system, every thread), and groups the frames into bursts (frames less than 400 ms apart): a
slide transition is one burst, so frames drawn between transitions show up as extra bursts. Then it
minimises the window as a window manager does (WM_STATE iconic, unmapped) and counts the same for
--hidden-seconds. Figures are per minute. The anchor shows the pictures of the slider the home page
shows (the fake service's last slider section, two slides), moving to the next one every 5 s in
700 ms: the cost of the transition itself. A slider advancing every 5 s makes 12 bursts a minute.
"""

import argparse
import json
import mmap
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
FAKE = os.path.join(HERE, "..", "..", "tests", "fake_service")
DEMO_KEY = "demo-key-not-a-secret-0123456789"
DEMO_IV = "demo-iv-16-bytes"
DEMO_FILE_ID = "DemoFileId0123456789abcdefghijklm"
TICK = os.sysconf("SC_CLK_TCK")
SETTLE = 3.0  # after the page is on screen: pictures decoded, first frames done


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


class Counter:
    def __init__(self, path):
        self.file = open(path, "r+b")
        self.map = mmap.mmap(self.file.fileno(), 8)

    def value(self):
        return struct.unpack("Q", self.map[:8])[0]


def window_of(pid, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(0.1)
    raise RuntimeError(f"no window for {pid}")


def watch(pid, counter, seconds):
    """Frames, CPU seconds and bursts over `seconds`."""
    frames0, cpu0 = counter.value(), cpu_seconds(pid)
    start = time.monotonic()
    last_count, last_frame_at, bursts = frames0, None, 0
    while time.monotonic() - start < seconds:
        time.sleep(0.05)
        now, count = time.monotonic(), counter.value()
        if count != last_count:
            if last_frame_at is None or now - last_frame_at > 0.4:
                bursts += 1
            last_frame_at, last_count = now, count
    elapsed = time.monotonic() - start
    frames, cpu = counter.value() - frames0, cpu_seconds(pid) - cpu0
    scale = 60.0 / elapsed
    return frames * scale, cpu * scale, bursts * scale


def measure(command, env, wanted, iconify, seconds, hidden_seconds, cores):
    counter_file = tempfile.NamedTemporaryFile(prefix="bench-idle-swaps-")
    counter_file.write(b"\0" * 8)
    counter_file.flush()
    env = dict(env, ZELMORA_SWAP_COUNTER=counter_file.name)
    process = subprocess.Popen(["taskset", "-c", cores] + command, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    try:
        deadline = time.monotonic() + 90
        for line in process.stdout:
            if line.strip() == wanted or time.monotonic() > deadline:
                break
        else:
            raise RuntimeError(f"{command[0]} never printed {wanted!r}")
        time.sleep(SETTLE)
        counter = Counter(counter_file.name)
        shown = watch(process.pid, counter, seconds)
        window = window_of(process.pid)
        subprocess.run([iconify, window, "iconic"], check=True)
        time.sleep(1.0)
        hidden = watch(process.pid, counter, hidden_seconds)
        subprocess.run([iconify, window, "normal"], check=True)
        return shown, hidden
    finally:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        counter_file.close()


def mmm(values, fmt="%.2f"):
    return "/".join(fmt % v for v in (min(values), statistics.median(values), max(values)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--iconify", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--hidden-seconds", type=float, default=20)
    parser.add_argument("--cores", default="6,7")
    args = parser.parse_args()

    service = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(FAKE, "server.py"), "--aes-key", DEMO_KEY, "--aes-iv", DEMO_IV,
         "--file-id", DEMO_FILE_ID],
        stdout=subprocess.PIPE, text=True)
    home = tempfile.TemporaryDirectory(prefix="bench-idle-")
    try:
        info = json.loads(service.stdout.readline())
        env = dict(os.environ, HOME=home.name, XDG_CONFIG_HOME=os.path.join(home.name, "config"),
                   XDG_DATA_HOME=os.path.join(home.name, "data"), XDG_CACHE_HOME=os.path.join(home.name, "cache"),
                   ZELMORA_UI_PROBE="1", ZELMORA_CONFIG_URL=info["config_url"],
                   ZELMORA_CONFIG_FILE_ID=DEMO_FILE_ID, ZELMORA_CONFIG_AES_KEY=DEMO_KEY,
                   ZELMORA_CONFIG_AES_IV=DEMO_IV, LD_PRELOAD=os.path.abspath(args.probe))
        with open(os.path.join(FAKE, "data", "home_sections.json")) as f:
            sliders = [s for s in json.load(f) if s.get("type") == "slider"]
        # The page keeps the last slider section it is sent.
        slides = sliders[-1]["posts"]
        # The pictures are drawn by the service's plain-HTTP port, as the application gets them.
        config = urllib.parse.urlsplit(info["config_url"])
        base = f"{config.scheme}://{config.netloc}"
        bare_args = []
        for post in slides:
            bare_args += [base + post["bg_thumbnail"], base + post["thumbnail"]]
        print(f"cores {args.cores}; {os.cpu_count()} cores in all; anchor: the page's slider "
              f"({len(slides)} slides); {args.seconds:g} s shown and {args.hidden_seconds:g} s minimised "
              f"per run; load average {os.getloadavg()[0]:.1f} at the start", flush=True)

        rows = {"app": [], "bare": []}
        loads = []
        for i in range(args.runs):
            order = ("bare", "app") if i % 2 == 0 else ("app", "bare")
            for which in order:
                if which == "app":
                    result = measure([args.app], env, "drawn /main", args.iconify, args.seconds,
                                     args.hidden_seconds, args.cores)
                else:
                    result = measure([args.bare] + bare_args, env, "ready", args.iconify, args.seconds,
                                     args.hidden_seconds, args.cores)
                rows[which].append(result)
            load = os.getloadavg()[0]
            loads.append(load)
            a, b = rows["app"][-1], rows["bare"][-1]
            print(f"run {i + 1}: shown: app {a[0][0]:.0f} frames, {a[0][1]:.2f} CPU s, {a[0][2]:.1f} bursts; "
                  f"bare {b[0][0]:.0f} frames, {b[0][1]:.2f} CPU s, {b[0][2]:.1f} bursts (a minute) | "
                  f"minimised: app {a[1][0]:.0f} frames, {a[1][1]:.2f} CPU s; bare {b[1][0]:.0f} frames, "
                  f"{b[1][1]:.2f} CPU s (a minute) | load average {load:.1f}", flush=True)
        print()
        for phase, index in (("shown", 0), ("minimised", 1)):
            for which in ("app", "bare"):
                r = [row[index] for row in rows[which]]
                print(f"{phase:9} {which:4}: frames a minute {mmm([x[0] for x in r], '%.0f')}, "
                      f"CPU s a minute {mmm([x[1] for x in r])}, bursts a minute {mmm([x[2] for x in r], '%.1f')}")
            cpu = [(a[index][1], b[index][1]) for a, b in zip(rows["app"], rows["bare"])]
            ratios = [x / y for x, y in cpu if y > 0.05]
            diff = [x - y for x, y in cpu]
            print(f"{phase:9} CPU a minute, app - bare (s) {mmm(diff)}"
                  + (f"; app / bare {mmm(ratios)}" if len(ratios) == len(cpu) else
                     "; app / bare not given: the bare window's CPU is too small to divide by"))
        print(f"load average (1 min) during the runs {mmm(loads, '%.1f')}")
        return 0
    finally:
        service.terminate()
        service.wait(timeout=10)
        home.cleanup()


if __name__ == "__main__":
    sys.exit(main())
