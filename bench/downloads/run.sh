#!/usr/bin/env bash
# Throughput of the download engine against curl, then the fault matrix.
#   bench/downloads/run.sh [BUILD_DIR] [SIZE]        SIZE defaults to 1G (head -c syntax)
#   ONLY=throughput|faults bench/downloads/run.sh ...
#   TRANSPORT=curl|qt (engine transport; default libcurl when loadable; the fault matrix runs with
#   each in turn unless one is named), READ_BUFFER=bytes (Qt reply buffer), WRITE_BUFFER=bytes
#   (libcurl buffer and file write batch), RUNS=n (throughput runs per client, default 5),
#   KEEP_RESULTS=prefix (keeps each run's raw row in prefix.http / prefix.https)
#   LAYOUT=shared|separate|none: where the server and the clients run. shared (the default): both on
#   the cores CORES (default 6,7); separate: the server on SERVER_CORES (default 6), each client on
#   CLIENT_CORES (default 7); none: unpinned. A loopback download depends on it: say which one ran.
# Needs the build's downloads_harness, /usr/bin/python3, curl, /usr/bin/time, and root for the
# disk-full row (a 1 MiB tmpfs).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
size=${2:-1G}
harness=$build/bin/downloads_harness
server_py=$root/tests/fake_service/media_server.py
[ -x "$harness" ] || { echo "no harness at $harness (build first)"; exit 1; }

work=$(mktemp -d /tmp/zelmora-bench.XXXXXX)
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  [ -n "${SERVER_PID:-}" ] && kill "$SERVER_PID" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# --- layout --------------------------------------------------------------------------------------
layout=${LAYOUT:-shared}
case $layout in
  shared) server_cores=${CORES:-6,7}; client_cores=${CORES:-6,7} ;;
  separate) server_cores=${SERVER_CORES:-6}; client_cores=${CLIENT_CORES:-7} ;;
  none) server_cores=""; client_cores="" ;;
  *) echo "LAYOUT is shared, separate or none"; exit 2 ;;
esac
server_pin=(); client_pin=()
[ -n "$server_cores" ] && server_pin=(taskset -c "$server_cores")
[ -n "$client_cores" ] && client_pin=(taskset -c "$client_cores")
echo "layout: $layout; server on cores ${server_cores:-any}, clients on cores ${client_cores:-any};" \
  "$(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"

# --- media server -------------------------------------------------------------------------------
coproc SERVER { exec "${server_pin[@]}" /usr/bin/python3 "$server_py"; }
read -r ready <&"${SERVER[0]}"
set -- $ready
http_port=${2#http=}; https_port=${3#https=}; ca=${4#ca=}
cmd() { echo "$1" >&"${SERVER[1]}"; read -r _reply <&"${SERVER[0]}"; }
route() { cmd "{\"cmd\":\"route\",\"path\":\"$1\",\"file\":\"$2\"${3:+,$3}}"; }
next_once() { cmd "{\"cmd\":\"next\",\"path\":\"$1\",$2}"; }

# Each harness run gets a private home so its queue file is its own; `fresh_home` starts a new one.
fresh_home() {
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -p "$home/data" "$home/config" "$home/cache" "$home/dl"
}
harness_run() { # url -> prints the harness line, returns its status
  env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    "$harness" --url "$1" --ca "$ca" --folder "${FOLDER:-$home/dl}" ${TRANSPORT:+--transport $TRANSPORT} "${@:2}"
}
engine_cmd() { # url -> the harness command line, for /usr/bin/time
  echo env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    "$harness" --url "$1" --ca "$ca" --folder "$home/dl" ${READ_BUFFER:+--read-buffer $READ_BUFFER} \
    ${WRITE_BUFFER:+--write-buffer $WRITE_BUFFER} ${TRANSPORT:+--transport $TRANSPORT}
}

# /usr/bin/time -v fields: wall seconds, user, sys, max RSS KiB.
timed() { # outfile cmd...
  local out=$1; shift
  /usr/bin/time -v -o "$out" "${client_pin[@]}" "$@" >"$out.stdout" 2>/dev/null
  local rc=$?
  local wall user sys rss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,a,":"); s=0; for(i=1;i<=n;i++) s=s*60+a[i]; print s}' "$out")
  user=$(awk -F': ' '/User time/ {print $2}' "$out")
  sys=$(awk -F': ' '/System time/ {print $2}' "$out")
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$out")
  echo "$wall $user $sys $rss $rc"
}


throughput() {
  local runs=${RUNS:-5}
  echo "== throughput: $size file over loopback, $runs alternating runs each =="
  echo "   same clock for both: curl's time_total against the engine's request-to-complete time, the"
  echo "   engine running inside its process as it runs in the application (start-up not counted)"
  local src=$work/big.bin
  head -c "$size" /dev/urandom >"$src"
  local bytes; bytes=$(stat -c %s "$src")
  head -c 1024 /dev/urandom >"$work/tiny.bin"
  route /big.bin "$src"
  route /tiny.bin "$work/tiny.bin"
  for scheme in http https; do
    local port=$http_port; [ $scheme = https ] && port=$https_port
    local base=$scheme://127.0.0.1:$port
    local load_before; load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    # Baselines for memory growth: the same client fetching 1 KiB.
    read -r _ _ _ curl_tiny_rss _ < <(timed "$work/t.curl.tiny" curl -s --cacert "$ca" -o "$work/tiny.out" "$base/tiny.bin")
    fresh_home
    read -r _ _ _ eng_tiny_rss _ < <(timed "$work/t.eng.tiny" $(engine_cmd "$base/tiny.bin"))
    local results=$work/results.$scheme
    : >"$results"
    for i in $(seq 1 "$runs"); do
      # Alternate which client goes first, so a drift of the machine's load favours neither.
      local order="curl engine"; [ $((i % 2)) = 0 ] && order="engine curl"
      for client in $order; do
        # The last run's file reaches the disk before the next starts; the served file stays in
        # the page cache for both (dropping caches would slow everyone else on a shared machine).
        sync
        if [ $client = curl ]; then
          read -r w u sy rss rc < <(timed "$work/t.curl" curl -s --cacert "$ca" -w '%{time_total}' -o "$work/curl.out" "$base/big.bin")
          cmp -s "$src" "$work/curl.out" || echo "curl output differs!"
          rm -f "$work/curl.out"
          echo "curl $(cat "$work/t.curl.stdout") $w $u $sy $rss 0" >>"$results"
        else
          fresh_home
          read -r w u sy rss rc < <(timed "$work/t.eng" $(engine_cmd "$base/big.bin"))
          local out; out=$(awk '{print $NF}' "$work/t.eng.stdout")
          if [ "$rc" != 0 ] || ! cmp -s "$src" "$out"; then echo "engine download failed or differs: $(cat "$work/t.eng.stdout")"; fi
          rm -f "$out"
          # In-process figures: request-to-complete seconds, and peak RSS over the RSS at the request.
          local secs growth
          read -r secs growth < <(awk '{for (i = 1; i <= NF; i++) { if ($i == "SECONDS") s = $(i+1);
            if ($i == "BASE_RSS_KIB") b = $(i+1); if ($i == "PEAK_RSS_KIB") p = $(i+1) } print s, p - b}' "$work/t.eng.stdout")
          echo "engine $secs $w $u $sy $rss $growth" >>"$results"
        fi
      done
    done
    local load_after; load_after=$(cut -d' ' -f1-3 /proc/loadavg)
    echo "$scheme: layout $layout (server cores ${server_cores:-any}, clients ${client_cores:-any}); load average before $load_before, after $load_after"
    [ -n "${KEEP_RESULTS:-}" ] && cp "$results" "$KEEP_RESULTS.$scheme"
    python3 - "$results" "$bytes" "$scheme" "$curl_tiny_rss" "$eng_tiny_rss" <<'PY'
import statistics, sys
path, size, scheme, curl_tiny, eng_tiny = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
rows = {"curl": [], "engine": []}
for line in open(path):
    client, transfer, wall, user, system, rss, growth = line.split()
    rows[client].append((float(transfer), float(wall), float(user) + float(system), int(rss), int(growth)))
def mmm(values, fmt="%.2f"):
    return "/".join(fmt % v for v in (min(values), statistics.median(values), max(values)))
print(f"{scheme}: min/median/max of {len(rows['curl'])} runs each")
for client, tiny in (("curl", curl_tiny), ("engine", eng_tiny)):
    r = rows[client]
    mib = [size / 1048576 / t for t, *_ in r]
    print(f"{scheme:6} {client:7} transfer s {mmm([x[0] for x in r], '%.3f')}  MiB/s {mmm(mib, '%.0f')}  "
          f"process wall s {mmm([x[1] for x in r])}  CPU s {mmm([x[2] for x in r])}  "
          f"max RSS over a 1 KiB fetch MiB {mmm([(x[3] - tiny) / 1024 for x in r], '%.1f')}")
print(f"{scheme:6} engine  peak RSS growth during the transfer (in process) MiB "
      f"{mmm([x[4] / 1024 for x in rows['engine']], '%.1f')}")
# Run i of one client against run i of the other (they ran back to back).
ratios = [c[0] / e[0] for c, e in zip(rows["curl"], rows["engine"])]
cpu = [e[2] / c[2] for c, e in zip(rows["curl"], rows["engine"])]
whole = [c[1] / e[1] for c, e in zip(rows["curl"], rows["engine"])]
print(f"{scheme:6} engine/curl throughput (same clock) min/median/max {mmm(ratios)}; "
      f"whole process (wall) {mmm(whole)}; CPU engine/curl {mmm(cpu)}")
PY
  done
  rm -f "$src"
}

# --- fault matrix ---------------------------------------------------------------------------------
pass=0; fail=0
row() { # name verdict detail
  if [ "$2" = ok ]; then pass=$((pass+1)); else fail=$((fail+1)); fi
  printf '  %-56s %-4s %s\n' "$1" "$2" "$3"
}
same() { cmp -s "$1" "$2"; }
last_file() { awk '{print $NF}' "$work/last"; }
run_engine() { harness_run "$@" >"$work/last" 2>/dev/null; }
expect_identical() { # name expected-file rc
  if [ "$3" = 0 ] && same "$2" "$(last_file)"; then row "$1" ok "byte-identical"
  else row "$1" FAIL "rc=$3 $(cat "$work/last")"; fi
}
expect_error() { # name rc
  if [ "$2" = 2 ] && grep -q "STATUS error" "$work/last"; then row "$1" ok "reported error"
  else row "$1" FAIL "rc=$2 $(cat "$work/last")"; fi
}
start_and_kill() { # url: starts the engine, kills it (SIGKILL) once the file holds a few MiB
  local name; name=$(basename "${1%%\?*}")
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    "$harness" --url "$1" --ca "$ca" --folder "$home/dl" ${TRANSPORT:+--transport $TRANSPORT} >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 1 200); do
    [ "$(stat -c %s "$home/dl/$name" 2>/dev/null || echo 0)" -ge 3000000 ] && break
    sleep 0.05
  done
  kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
}

faults() {
  echo "== fault matrix (transport: ${TRANSPORT:-default}) =="
  local a=$work/a.bin b=$work/b.bin c=$work/c.bin g=$work/g.bin small=$work/small.bin
  head -c 16M /dev/urandom >"$a"; head -c 12M /dev/urandom >"$b"; head -c 16M /dev/urandom >"$c"
  head -c 20M /dev/urandom >"$g"; head -c 2M /dev/urandom >"$small"
  local u=https://127.0.0.1:$https_port rc

  # The server's file changes while the download is interrupted (killed after a few MiB), for each
  # kind of validator the server gives: "validator" derives it from the content, so it changes too.
  local n=0 change new v
  for change in "replaced, same size" "shrunk, longer than the part" "grown"; do
    case $change in replaced*) new=$c ;; shrunk*) new=$b ;; grown) new=$g ;; esac
    for v in strong weak last_modified none; do
      n=$((n+1)); fresh_home
      route /change$n/f.bin "$a" "\"validator\":\"$v\",\"rate\":8000000"
      start_and_kill "$u/change$n/f.bin"; route /change$n/f.bin "$new" "\"validator\":\"$v\""
      local label; case $v in strong) label="strong ETag" ;; weak) label="weak ETag only" ;;
        last_modified) label="Last-Modified only" ;; none) label="no validator" ;; esac
      run_engine "$u/change$n/f.bin"; rc=$?; expect_identical "$change, $label" "$new" $rc
    done
  done

  fresh_home; route /kill/a.bin "$a" '"etag":"\"a\"","rate":8000000'
  start_and_kill "$u/kill/a.bin"; route /kill/a.bin "$a" '"etag":"\"a\""'
  run_engine "$u/kill/a.bin"; rc=$?; expect_identical "killed (kill -9) mid-download, resumed" "$a" $rc

  fresh_home; route /killnv/a.bin "$a" '"rate":8000000'
  start_and_kill "$u/killnv/a.bin"; route /killnv/a.bin "$a"
  run_engine "$u/killnv/a.bin"; rc=$?; expect_identical "killed (kill -9), no validator, resumed" "$a" $rc

  fresh_home; route /drop/a.bin "$a" '"etag":"\"a\""'; next_once /drop/a.bin '"cut_after":5000000'
  run_engine "$u/drop/a.bin"; rc=$?
  if [ $rc = 2 ]; then run_engine "$u/drop/a.bin"; rc=$?; fi
  expect_identical "server drops the connection mid-body" "$a" $rc

  fresh_home; route /done/f.bin "$small" '"etag":"\"s\""'
  run_engine "$u/done/f.bin"
  # The queue says unfinished, the file is whole: resuming must not damage it.
  /usr/bin/python3 - "$home/data/zelmora/download_queue.json" <<'PY'
import json, sys
p = sys.argv[1]; q = json.load(open(p))
for t in q: t["status"] = "paused"
json.dump(q, open(p, "w"))
PY
  run_engine "$u/done/f.bin"; rc=$?; expect_identical "already complete" "$small" $rc

  fresh_home; route /gone/f.bin "$small" '"status":416'
  run_engine "$u/gone/f.bin"; rc=$?; expect_error "416" $rc

  fresh_home; route /gone2/f.bin "$a" '"rate":8000000'
  start_and_kill "$u/gone2/f.bin"; route /gone2/f.bin "$a" '"status":416'
  run_engine "$u/gone2/f.bin"; rc=$?; expect_error "416 to the resume" $rc

  fresh_home; route /norange/f.bin "$a" '"etag":"\"a\"","rate":8000000'
  start_and_kill "$u/norange/f.bin"; route /norange/f.bin "$a" '"etag":"\"a\"","ignore_range":true'
  run_engine "$u/norange/f.bin"; rc=$?; expect_identical "Range ignored (200)" "$a" $rc

  fresh_home; route /short/f.bin "$a" '"cut_after":4000000'
  run_engine "$u/short/f.bin"; rc=$?; expect_error "body shorter than its length" $rc

  fresh_home
  local tiny=$work/tmpfs; mkdir -p "$tiny"
  if mount -t tmpfs -o size=1m tmpfs "$tiny" 2>/dev/null; then
    mounted=$tiny
    route /full/f.bin "$small"
    FOLDER=$tiny run_engine "$u/full/f.bin"; rc=$?; expect_error "disk full (1 MiB tmpfs)" $rc
    umount "$tiny"; mounted=""
  else
    row "disk full (1 MiB tmpfs)" FAIL "cannot mount tmpfs (not root?)"
  fi
  echo "fault matrix: $pass passed, $fail failed"
  rm -f "$a" "$b" "$c" "$g" "$small"
  [ $fail = 0 ]
}

status=0
[ "${ONLY:-}" != faults ] && { throughput || status=1; }
# The fault matrix runs once per transport unless TRANSPORT names one.
if [ "${ONLY:-}" != throughput ]; then
  for TRANSPORT in ${TRANSPORT:-curl qt}; do
    pass=0; fail=0
    faults || status=1
  done
fi
exit $status
