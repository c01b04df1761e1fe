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
if [ -z "${DISPLAY:-}" ]; then
  # The X server picks its own free display number and writes it once it accepts clients, so
  # sessions started side by side never race for one number. No reset when the last client leaves:
  # a reset gives the number up and picks one afresh, and another session may take it meanwhile.
  Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 +extension GLX -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
  for _ in $(seq 1 1200); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$tmp/display" ]; then
    echo "with-session: the X server did not start" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$tmp/display")"
fi
status=0
dbus-run-session -- bash -c "$inner" _ "$@" || status=$?
exit "$status"
