#!/usr/bin/env bash
# Builds and runs the title page benchmark in a private session (display, D-Bus, keyring), pinned.
# usage: bench/title_visits/run.sh [--trips N] [--bare-runs N]      CORES=6,7 by default
#        bench/title_visits/run.sh --first-visits N
#   The second form starts the program N times (a fresh process each, 11 trips, one bare run),
#   since a run has one first visit only, and prints the first visits against the later visits'
#   medians, from the push and from the last answer, min/median/max over the runs.
set -euo pipefail
here=$(dirname "$0")
if [[ ${1:-} != --first-visits ]]; then
  exec bash "$here/../run_pinned.sh" bench_title_visits "$@"
fi
runs=${2:?--first-visits needs a count}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((i = 1; i <= runs; i++)); do
  echo "== run $i" >>"$out"
  bash "$here/../run_pinned.sh" bench_title_visits --trips 11 --bare-runs 1 >>"$out"
done
python3 - "$out" "$runs" <<'PY'
import re, statistics, sys
text = open(sys.argv[1]).read()
print(next(line for line in text.splitlines() if line.startswith("cores ")))
def grab(pattern):
    return [float(v) for v in re.findall(pattern, text)]
first = grab(r"title page fully drawn, first visit: ([\d.]+) ms")
later = grab(r"title page fully drawn, later visits: min [\d.]+ ms  median ([\d.]+) ms")
first_a = grab(r"from the last answer's arrival, first visit: ([\d.]+) ms")
later_a = grab(r"from the last answer's arrival, later visits: min [\d.]+ ms  median ([\d.]+) ms")
def show(name, values, unit=""):
    print(f"{name}: min {min(values):.3g}{unit}  median {statistics.median(values):.3g}{unit}  "
          f"max {max(values):.3g}{unit}  ({len(values)})")
print(f"fresh programs: {sys.argv[2]}, 11 trips each")
show("first visit from the push", first, " ms")
show("later visits' median from the push", later, " ms")
show("first / later visits' median, from the push", [f / l for f, l in zip(first, later)], "x")
if first_a and later_a:
    show("first visit from the last answer", first_a, " ms")
    show("later visits' median from the last answer", later_a, " ms")
    show("first / later visits' median, from the last answer", [f / l for f, l in zip(first_a, later_a)], "x")
PY
