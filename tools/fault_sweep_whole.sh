#!/bin/sh
# Runs the fault sweep of the operations whole (those of the fixture LOF
# and those of the chip design): every operation from each of its starts
# (its own and those one fact off) on every gang of the sweep (one
# programmer, two, the four-socket adapter), every fault kind at every
# occurrence of every reply point of its clean trace, a sample of pairs,
# Stop at every step's begin and cancel query, and a programmer restart.
# The faulted runs are shared out over JOBS processes (default 4), each on
# its own simulated gang; their findings ("sweep:" lines, each naming the
# case FENNIC_SWEEP_CASE replays) and each share's figures go to the
# output folder, and the sums are printed at the end.
#
#   tools/fault_sweep_whole.sh [build folder] [output folder]
#
# The build folder defaults to ./build, the output folder to
# <build>/fault-sweep.  Set FENNIC_SWEEP_FILTER to a gtest filter of the
# operations' tests (FaultSweep.TestOnly:ChipFaultSweep.SkipToOpen) to run some,
# FENNIC_SWEEP_STRIDE=k to make only every k-th faulted run (a share spread
# over every operation and start, for a run of bounded time), and
# FENNIC_SWEEP_SECONDS to end each share after that many seconds (the
# figures then cover the runs made, and say so).
# The exit status is 1 when a run passed a bad socket, showed a value its
# device does not hold, hung, ended the program, broke the rules of Stop
# or a restart, came back late after Stop, or left the next operation
# failing.
set -u
build=${1:-build}
out=${2:-$build/fault-sweep}
jobs=${JOBS:-4}
program=$build/tests/programmer/fault_sweep_tests
# the operations' tests, not the runner's own test (the judge's own, SweepJudge.*, are not among them)
filter=${FENNIC_SWEEP_FILTER:-FaultSweep.*:ChipFaultSweep.*-FaultSweep.TheNext*}
if [ ! -x "$program" ]; then
    echo "fault_sweep_whole: $program is not built (cmake --build $build --target fault_sweep_tests)" >&2
    exit 2
fi
mkdir -p "$out"
start=$(date +%s)
i=0
while [ "$i" -lt "$jobs" ]; do
    if [ -n "${FENNIC_SWEEP_SECONDS:-}" ]; then
        FENNIC_SWEEP=whole FENNIC_SWEEP_SHARD="$i/$jobs" timeout "$FENNIC_SWEEP_SECONDS" "$program" \
            --gtest_filter="$filter" >"$out/share-$i.log" 2>&1 &
    else
        FENNIC_SWEEP=whole FENNIC_SWEEP_SHARD="$i/$jobs" "$program" --gtest_filter="$filter" \
            >"$out/share-$i.log" 2>&1 &
    fi
    i=$((i + 1))
done
wait
end=$(date +%s)
cat "$out"/share-*.log | grep '^sweep: ' | sort >"$out/findings.txt"
# each share prints an operation's figures so far after each run: its last line of an operation holds its sums
summary=$(for f in "$out"/share-*.log; do
        grep '^sweep-figures: ' "$f" | awk '{ last[$2] = $0 } END { for (op in last) print last[op] }'
    done |
    awk '{ runs += $4; fp += $6; wv += $8; hangs += $10; secs += $12; if ($14 > longest) longest = $14; ex += $16
           st += $18; nx += $20; ss += $22; exc += $24; if ($26 > ls) ls = $26 }
         END { printf "runs %d false-passes %d wrong-values %d hangs %d exits %d stops %d next-ops %d slow-stops %d " \
                      "excused %d run-seconds %.1f longest %.1f longest-stop %.2f\n",
                      runs, fp, wv, hangs, ex, st, nx, ss, exc, secs, longest, ls }')
echo "fault sweep: $summary wall-seconds $((end - start))"
if [ -n "${FENNIC_SWEEP_SECONDS:-}" ] && ! grep -q '^\[  PASSED  \]\|^\[  FAILED  \]' "$out"/share-*.log; then
    echo "fault sweep: cut at $FENNIC_SWEEP_SECONDS s: the figures cover the runs made"
fi
echo "findings: $out/findings.txt ($(wc -l <"$out/findings.txt") lines)"
grep -h '^sweep-figures: ' "$out"/share-*.log >"$out/figures.txt"
case "$summary" in
*"false-passes 0 wrong-values 0 hangs 0 exits 0 stops 0 next-ops 0 slow-stops 0 "*) exit 0 ;;
*) exit 1 ;;
esac
