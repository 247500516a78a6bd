#!/bin/sh
# The yardstick of lr_bench's BM_Optimize and of tm_bench's BM_Reoptimize:
# berkeley-abc's "strash; dch; if -K 4; mfs" on the same designs, written as
# BLIF with FENNIC_BENCH_BLIF set, by lr_bench (ring_<cells>.blif, the
# optimizer's) and by tm_bench (reopt_<cells>.blif, the re-optimizer's,
# one per size before its mapping).  Usage:
#   bench/lr_abc_compare.sh <folder of ring_<cells>.blif, reopt_<cells>.blif> [cores]
# prints per design (the optimizer's, then the re-optimizer's), smallest
# first, the processor time (user + system, seconds) of the whole ABC
# process (start-up and read included), the time
# ABC gives for its own commands, and ABC's statistics after mfs.  cores
# (a taskset list, e.g. 12,13) pins the runs.
set -eu
folder=${1:?folder of ring_<cells>.blif and reopt_<cells>.blif}
cores=${2:-}
abc=$(command -v berkeley-abc) || { echo "berkeley-abc is not installed" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for f in $(ls "$folder"/ring_*.blif "$folder"/reopt_*.blif 2>/dev/null | sort -V); do
    script="read_blif $f; strash; dch; if -K 4; mfs; print_stats; time"
    if [ -n "$cores" ]; then run="taskset -c $cores $abc"; else run=$abc; fi
    # shellcheck disable=SC2086
    cpu=$( { /usr/bin/env time -f "%U %S" $run -c "$script" >"$out"; } 2>&1 | tail -1)
    own=$(sed -n 's/.*elapse: \([0-9.]*\) seconds.*/\1/p' "$out" | tail -1)
    stats=$(sed 's/\x1b\[[0-9;]*m//g' "$out" | grep " i/o = " | tail -1)
    echo "$(basename "$f") process $(echo "$cpu" | awk '{printf "%.3f s", $1 + $2}') own ${own} s  $stats"
done
