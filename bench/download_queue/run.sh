#!/usr/bin/env bash
# The download queue under load, two builds side by side: runs them alternately (RUNS times each,
# default 5) for each queue length and prints min / median / max of every figure.
#   bench/download_queue/run.sh AFTER_BIN [BEFORE_BIN]
#   QUEUED="1000 5000" RUNS=5 SECONDS_STEADY=5 bench/download_queue/run.sh build/bin/bench_download_queue old/bench_download_queue
# Each run gets the first real-time priority when allowed (chrt -f -R 1: its own threads and the media
# server keep the normal one), so other work on the machine does not show up as the loop's lateness;
# the "idle" figure is what the machine adds anyway.
set -uo pipefail
after=${1:?usage: run.sh AFTER_BIN [BEFORE_BIN]}
before=${2:-}
runs=${RUNS:-5}
steady=${SECONDS_STEADY:-5}
log=$(mktemp /tmp/download-queue-bench.XXXXXX)
prio=()
chrt -f -R 1 true 2>/dev/null && prio=(chrt -f -R 1)

sides=(after)
[ -n "$before" ] && sides=(before after)
for queued in ${QUEUED:-1000 5000}; do
  for run in $(seq 1 "$runs"); do
    for side in "${sides[@]}"; do
      bin=$after; [ "$side" = before ] && bin=$before
      line=$("${prio[@]}" "$bin" "$queued" 20 1000 "$steady" 2>/dev/null | grep '^RESULT')
      echo "$side $line" | tee -a "$log"
    done
  done
done

echo
echo "min / median / max of $runs runs each (log: $log)"
/usr/bin/python3 - "$log" <<'PY'
import sys, statistics
rows = {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) < 3 or parts[1] != "RESULT":
        continue
    side = parts[0]
    fields = dict(p.split("=", 1) for p in parts[2:])
    key = (int(fields.pop("queued")), side)
    for name, value in fields.items():
        rows.setdefault(key, {}).setdefault(name, []).append(float(value))
names = ["idle_max_ms", "steady_max_ms", "steady_p99_ms", "fill_s", "fill_max_ms", "enqueue_s", "enqueue_max_ms",
         "enqueue_p99_ms", "stored_after_s"]
print("%-7s %-7s" % ("queued", "build") + "".join("%26s" % n for n in names))
for (queued, side) in sorted(rows, key=lambda k: (k[0], k[1] != "before")):
    values = rows[(queued, side)]
    cells = []
    for n in names:
        v = values.get(n, [])
        cells.append("%26s" % ("%.3g / %.3g / %.3g" % (min(v), statistics.median(v), max(v)) if v else "-"))
    print("%-7d %-7s" % (queued, side) + "".join(cells))
PY
