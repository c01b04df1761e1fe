#!/usr/bin/python3
"""Start-up against a bare Qt Quick window, alternating runs.

    run.py --app build/bin/zelmora --bare build/bin/bench_startup_bare [--runs N] [--cores 6,7]

Both sides run pinned to the same cores (--cores, default 6,7; "" leaves them unpinned).

For each run it notes the moment before the process is started and the moment each line of the
program's probe arrives: "drawn window" (first frame), "drawn logo" (first frame showing the splash
logo), "drawn /splash" (first frame of the splash route), "startup answered" (the last start-up
answer) and "drawn /main" (first frame of the main layout); "launch <stage>" and
"bootstrap <step>" lines split the time between them. The application talks to the local fake service; its files live in a temporary
home that the first, unmeasured run fills (stored configuration), as on a user's second start.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FAKE = os.path.join(HERE, "..", "..", "tests", "fake_service")
DEMO_KEY = "demo-key-not-a-secret-0123456789"
DEMO_IV = "demo-iv-16-bytes"
DEMO_FILE_ID = "DemoFileId0123456789abcdefghijklm"


PIN = []
RSS_SETTLE = 1.0


def rss_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def run(command, env, wanted, timeout=60):
    """Starts command and returns {line: seconds since start} for the wanted lines."""
    command = PIN + command
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    seen = {}
    try:
        deadline = start + timeout
        for line in process.stdout:
            now = time.monotonic()
            line = line.strip()
            if line not in seen:
                seen[line] = now - start
            if all(w in seen for w in wanted) or now > deadline:
                break
        # Resident memory once the last wanted frame is up, a second later (pictures in, nothing
        # left to load on the main screen).
        time.sleep(RSS_SETTLE)
        seen["rss MiB"] = rss_mib(process.pid)
    finally:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    missing = [w for w in wanted if w not in seen]
    if missing:
        raise RuntimeError(f"{command[0]}: never printed {missing}")
    return seen


def figures(name, values, unit=""):
    return (f"{name}: min {min(values):.3g}{unit}  median {statistics.median(values):.3g}{unit}  "
            f"max {max(values):.3g}{unit}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cores", default="6,7")
    args = parser.parse_args()
    if args.cores:
        PIN[:] = ["taskset", "-c", args.cores]
    print(f"cores {args.cores or 'any'}; {os.cpu_count()} cores in all; load average {os.getloadavg()[0]:.1f} "
          f"at the start", flush=True)

    service = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(FAKE, "server.py"), "--aes-key", DEMO_KEY, "--aes-iv", DEMO_IV,
         "--file-id", DEMO_FILE_ID],
        stdout=subprocess.PIPE, text=True)
    home = tempfile.TemporaryDirectory(prefix="bench-startup-")
    try:
        info = json.loads(service.stdout.readline())
        env = dict(os.environ, HOME=home.name, XDG_CONFIG_HOME=os.path.join(home.name, "config"),
                   XDG_DATA_HOME=os.path.join(home.name, "data"), XDG_CACHE_HOME=os.path.join(home.name, "cache"),
                   ZELMORA_UI_PROBE="1", ZELMORA_CONFIG_URL=info["config_url"],
                   ZELMORA_CONFIG_FILE_ID=DEMO_FILE_ID, ZELMORA_CONFIG_AES_KEY=DEMO_KEY,
                   ZELMORA_CONFIG_AES_IV=DEMO_IV)
        app_lines = ["drawn window", "drawn logo", "drawn /splash", "startup answered", "drawn /main"]
        run([args.app], env, app_lines)  # fills the home, unmeasured

        bare, window, logo, splash, main_after, main_total = [], [], [], [], [], []
        # Where the application's time goes, from the process start to the main layout on screen.
        stages = [("process start to main()", None, "launch main"),
                  ("application object", "launch main", "launch application object"),
                  ("main window, platform services, library load", "launch application object",
                   "launch library loaded"),
                  ("library entry, toolkit bound (fonts until they moved)", "launch library loaded",
                   "launch toolkit bound"),
                  ("window set-up started, QML engine made", "launch toolkit bound", "launch qml engine"),
                  ("root component loaded", "launch qml engine", "launch root component loaded"),
                  ("root view made", "launch root component loaded", "launch root view made"),
                  ("first frame drawn", "launch root view made", "drawn window"),
                  ("fonts, after the first frame", "drawn window", "launch fonts loaded"),
                  # The media engine opens on its own thread alongside the steps below (its line is
                  # printed when the sequence checks it); the sequence waits for it only after them.
                  ("service locator", ("launch fonts loaded", "drawn window"), "bootstrap service locator"),
                  ("rest of the start sequence", "bootstrap service locator", "bootstrap deep-link handler"),
                  ("waiting for the media engine after them", "bootstrap deep-link handler",
                   "bootstrap media engine"),
                  ("splash page made", lambda a: max(a.get("bootstrap media engine", 0),
                                                     a.get("bootstrap deep-link handler", 0)), "route /splash"),
                  ("splash page drawn", "route /splash", "drawn /splash"),
                  ("start-up calls", "drawn /splash", "startup answered"),
                  ("main layout made", "startup answered", "route /main"),
                  ("main layout drawn", "route /main", "drawn /main")]
        spans = {name: [] for name, _, _ in stages}
        window_ratio, logo_ratio, splash_ratio, loads = [], [], [], []
        rss_ratio, rss_app, rss_bare = [], [], []
        for i in range(args.runs):
            order = ("bare", "app") if i % 2 == 0 else ("app", "bare")
            result = {}
            for which in order:
                if which == "bare":
                    result[which] = run([args.bare], env, ["drawn window"])
                else:
                    result[which] = run([args.app], env, app_lines)
            b = result["bare"]["drawn window"]
            a = result["app"]
            bare.append(b * 1000)
            window.append(a["drawn window"] * 1000)
            logo.append(a["drawn logo"] * 1000)
            splash.append(a["drawn /splash"] * 1000)
            main_after.append((a["drawn /main"] - a["startup answered"]) * 1000)
            main_total.append(a["drawn /main"] * 1000)
            for name, begin, end in stages:
                # A stage may begin at the first of several lines (the probe changed over time).
                if callable(begin):
                    starts = [begin(a)]
                else:
                    starts = [0.0] if begin is None else [a[b] for b in ([begin] if isinstance(begin, str) else begin)
                                                          if b in a][:1]
                if starts and end in a:
                    spans[name].append(max(0.0, a[end] - starts[0]) * 1000)
            rss_ratio.append(a["rss MiB"] / result["bare"]["rss MiB"])
            rss_app.append(a["rss MiB"])
            rss_bare.append(result["bare"]["rss MiB"])
            window_ratio.append(a["drawn window"] / b)
            logo_ratio.append(a["drawn logo"] / b)
            splash_ratio.append(a["drawn /splash"] / b)
            load = os.getloadavg()[0]
            loads.append(load)
            print(f"run {i + 1}: bare {b * 1000:.0f} ms, application window {a['drawn window'] * 1000:.0f} ms, "
                  f"logo {a['drawn logo'] * 1000:.0f} ms, splash route {a['drawn /splash'] * 1000:.0f} ms, "
                  f"main {main_after[-1]:.0f} ms after the last answer (load average {load:.1f})",
                  flush=True)
        print()
        print(figures("bare window, first frame", bare, " ms"))
        print(figures("application, first frame", window, " ms"))
        print(figures("application, splash logo drawn", logo, " ms"))
        print(figures("application, splash route drawn", splash, " ms"))
        print(figures("first frame / bare", window_ratio, "x"))
        print(figures("splash logo / bare", logo_ratio, "x"))
        print(figures("splash route / bare", splash_ratio, "x"))
        print(figures("main drawn after the last start-up answer", main_after, " ms"))
        # Work moved ahead of the last answer still counts here.
        print(figures("main drawn from the process start", main_total, " ms"))
        print(figures("resident memory, bare window after its first frame", rss_bare, " MiB"))
        print(figures("resident memory, application on the main screen", rss_app, " MiB"))
        print(figures("resident memory, main screen / bare", rss_ratio, "x"))
        print(figures("load average (1 min) during the runs", loads))
        print("\nwhere the application's time goes:")
        for name, _, _ in stages:
            if spans[name]:
                print("  " + figures(name, spans[name], " ms"))
        return 0
    finally:
        service.terminate()
        service.wait(timeout=10)
        home.cleanup()


if __name__ == "__main__":
    sys.exit(main())
