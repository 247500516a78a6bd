#!/bin/sh
# The yardstick of lr_bench's BM_Optimize: berkeley-abc's
# "strash; dch; if -K 4; mfs" on the same designs, written as BLIF by
# lr_bench with FENNIC_BENCH_BLIF set.  Usage:
#   bench/lr_abc_compare.sh <folder of ring_<cells>.blif> [cores]
# prints per design the processor time (user + system, seconds) of the
# whole ABC run, read included, and ABC's statistics after mfs.  cores (a
# taskset list, e.g. 12,13) pins the runs.
set -eu
folder=${1:?folder of ring_<cells>.blif}
cores=${2:-}
abc=$(command -v berkeley-abc) || { echo "berkeley-abc is not installed" >&2; exit 1; }
for f in $(ls "$folder"/ring_*.blif | sort -t_ -k2 -n); do
    script="read_blif $f; strash; dch; if -K 4; mfs; print_stats"
    if [ -n "$cores" ]; then run="taskset -c $cores $abc"; else run=$abc; fi
    # shellcheck disable=SC2086
    out=$( { /usr/bin/env time -f "%U %S" $run -c "$script" >/tmp/lr_abc_compare.$$ ; } 2>&1 )
    stats=$(grep -v "^ABC command line" /tmp/lr_abc_compare.$$ | tail -1)
    rm -f /tmp/lr_abc_compare.$$
    echo "$(basename "$f") $(echo "$out" | tail -1 | awk '{printf "%.3f s", $1 + $2}')  $stats"
done
