#!/usr/bin/python3
"""Runs the application against the local fake service and prints what it asked for.

    demo.py --app build/bin/zelmora [app arguments...]
"""

import argparse
import json
import os
import subprocess
import sys
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
# Demo values only; the real deployment values come from the build's configuration.
DEMO_KEY = "demo-key-not-a-secret-0123456789"
DEMO_IV = "demo-iv-16-bytes"
DEMO_FILE_ID = "DemoFileId0123456789abcdefghijklm"


def shorten(token_header):
    if not token_header:
        return "-"
    prefix, _, token = token_header.partition(" ")
    if len(token) > 8:
        token = token[:4] + "…" + token[-2:]
    return f"{prefix} {token}".rstrip() if token else f"{prefix} (no token)"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True, help="path of the zelmora executable")
    args, app_args = parser.parse_known_args()

    # The QR sign-in channel: a Socket.IO service of its own, on loopback (plain ws: nothing leaves
    # this machine).
    sockets = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "socket_server.py")],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    socket_port = json.loads(sockets.stdout.readline())["port"]
    socket_url = f"http://127.0.0.1:{socket_port}"
    service = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(HERE, "server.py"), "--aes-key", DEMO_KEY, "--aes-iv", DEMO_IV,
         "--file-id", DEMO_FILE_ID, "--demo-media", "--socket-url", socket_url,
         # Paced well above what playing needs, slow enough that a download can be paused by hand.
         "--media-rate", "200",
         "--return-app", os.path.abspath(args.app)],
        stdout=subprocess.PIPE, text=True, env=dict(os.environ, ZELMORA_FAKE_DEMO_CATALOGUE="1"))
    try:
        info = json.loads(service.stdout.readline())
        print(f"fake service: API {info['base_url']}, configuration {info['config_url']}, "
              f"QR sign-in channel {socket_url}", flush=True)
        print("sign in with sara_m / demo1234, or a mobile number and the code 123456; to approve the QR "
              f"sign-in shown on the sign-in window: curl -X POST {socket_url}/control/approve -d '{{}}'",
              flush=True)
        env = dict(os.environ,
                   ZELMORA_CONFIG_URL=info["config_url"],
                   ZELMORA_CONFIG_FILE_ID=DEMO_FILE_ID,
                   ZELMORA_CONFIG_AES_KEY=DEMO_KEY,
                   ZELMORA_CONFIG_AES_IV=DEMO_IV)
        try:
            code = subprocess.call([args.app] + app_args, env=env)
        except KeyboardInterrupt:
            code = 130
        with urllib.request.urlopen(info["control_url"] + "/requests", timeout=10) as answer:
            log = json.load(answer)
        print(f"\napplication exited with {code}; {len(log)} request(s) reached the fake service:")
        for entry in log:
            headers = entry.get("headers", {})
            query = f"?{entry['raw_query']}" if entry.get("raw_query") else ""
            api = ""
            if entry["path"].startswith("/api/"):
                api = (f"  ZELMORA-API-KEY: {shorten(headers.get('zelmora-api-key'))}"
                       f"  ZELMORA-DESKTOP: {headers.get('zelmora-desktop', '-')}")
            print(f"  {entry['method']} {entry['path']}{query}{api}")
        return code
    finally:
        sockets.stdin.close()
        try:
            sockets.wait(timeout=5)
        except subprocess.TimeoutExpired:
            sockets.kill()
        service.terminate()
        try:
            service.wait(timeout=5)
        except subprocess.TimeoutExpired:
            service.kill()


if __name__ == "__main__":
    sys.exit(main())
