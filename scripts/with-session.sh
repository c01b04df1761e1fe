#!/usr/bin/env bash
# Runs a command inside what a desktop session gives the application: a private D-Bus session bus with
# an unlocked Secret Service (gnome-keyring), and an X server with GLX (Xvfb) unless one is given.
# Exits with the command's status and removes its temporary folder afterwards.
set -euo pipefail
if [ "${ZELMORA_IN_SESSION:-}" = 1 ]; then exec "$@"; fi

tmp=$(mktemp -d /tmp/zelmora-session.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
chmod 700 "$tmp"; mkdir -m 700 "$tmp/run" "$tmp/data"
export XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" ZELMORA_IN_SESSION=1
unset WAYLAND_DISPLAY

inner='printf %s "${KEYRING_PASSWORD:-local-session}" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "$@"'
# Not exec: the folder can only be removed once the command has ended.
status=0
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24 +extension GLX" dbus-run-session -- bash -c "$inner" _ "$@" || status=$?
else
  dbus-run-session -- bash -c "$inner" _ "$@" || status=$?
fi
exit "$status"
