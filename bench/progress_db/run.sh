#!/usr/bin/env bash
# The player's three-statement progress save on a table of 10,000 rows, with and without the index
# on title, season and episode, in alternating runs; min/median/max of each side.
#   bench/progress_db/run.sh [BUILD_DIR] [RUNS, default 5] [SECONDS per phase, default 3]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
runs=${2:-5}
seconds=${3:-3}
bench=$build/bin/bench_progress_db
[ -x "$bench" ] || { echo "no benchmark at $bench (build first)"; exit 1; }

out=$(mktemp -d /tmp/zelmora-progress-db.XXXXXX)
trap 'rm -rf "$out"' EXIT

# saves/s, the loop's worst lateness during the saves (ms), and the saves per single-statement
# upsert of the same run (the statement's fixed cost moves with the machine's load; this ratio less).
pick() {
  awk '/^progress save/ { for (i = 1; i <= NF; i++) { if ($(i+1) == "writes/s") r = $i; if ($i == "max") m = $(i+1) } }
       /^upsert/ { for (i = 1; i <= NF; i++) if ($(i+1) == "writes/s") u = $i }
       END { printf "%s %s %.3f\n", r, m, r / u }' "$1"
}

for n in $(seq 1 "$runs"); do
  for side in without with; do
    flag=""; [ $side = without ] && flag=--without-index
    "$bench" $flag "$seconds" >"$out/$side.$n"
    pick "$out/$side.$n" >>"$out/$side.figures"
    echo "run $n $side index: $(grep -E '^(progress save|upsert)' "$out/$side.$n" | tr -s ' ' | paste -sd'|')"
  done
done

stats() { # column file -> min median max
  awk -v c="$1" '{print $c}' "$2" | sort -g | awk '{a[NR]=$1} END {printf "%s %s %s", a[1], a[int((NR+1)/2)], a[NR]}'
}
echo
printf '%-16s %-24s %-30s %-24s\n' "" "saves/s" "worst loop lateness (ms)" "saves per upsert"
printf '%-16s %-24s %-30s %-24s\n' "" "min median max" "min median max" "min median max"
for side in without with; do
  printf '%-16s %-24s %-30s %-24s\n' "$side index" "$(stats 1 "$out/$side.figures")" \
    "$(stats 2 "$out/$side.figures")" "$(stats 3 "$out/$side.figures")"
done
wo=$(stats 1 "$out/without.figures" | cut -d' ' -f2)
wi=$(stats 1 "$out/with.figures" | cut -d' ' -f2)
awk -v a="$wo" -v b="$wi" 'BEGIN { printf "median speed-up with the index: %.1fx\n", b / a }'
