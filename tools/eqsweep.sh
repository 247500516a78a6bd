#!/bin/bash
# eqsweep.sh -- the wider sweep of the flows' equivalence: generated designs
# of many sizes and seeds on FNX6A40, FNX7M04 and FNX7M48 and every chip
# file of tests/data, each through every flow and setting of its family,
# each run in a process of its own (eq_tests' FlowEquivalence.DISABLED_OneRun),
# so that a run that ends the process is counted and the sweep goes on.
#
#   tools/eqsweep.sh [-b BUILD] [-j JOBS] [-s "SEEDS"] [-g "GATES"] [-o FILE]
#
# BUILD is the build folder (build), JOBS the runs side by side (4), SEEDS
# and GATES the seeds and sizes of the generated designs (1..8 and
# "20 50 100 250 400 1000 2000 4000 8000").  Every run's line goes to FILE
# (eqsweep.txt): design, flow, outcome and the first line of its text;
# the table of designs, runs, equivalent, refused, not equivalent, without
# a verdict and process ends is printed at the end.  The exit status is 1
# when any run is not equivalent, has no verdict or ended the process.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
jobs=4
seeds="1 2 3 4 5 6 7 8"
gates="20 50 100 250 400 1000 2000 4000 8000"
out=eqsweep.txt
while getopts "b:j:s:g:o:" opt; do
    case $opt in
    b) build=$OPTARG ;;
    j) jobs=$OPTARG ;;
    s) seeds=$OPTARG ;;
    g) gates=$OPTARG ;;
    o) out=$OPTARG ;;
    *) echo "usage: $0 [-b BUILD] [-j JOBS] [-s SEEDS] [-g GATES] [-o FILE]" >&2; exit 2 ;;
    esac
done
prog=$build/tests/synthesis/eq_tests
[ -x "$prog" ] || { echo "eqsweep: $prog not built" >&2; exit 2; }
command -v berkeley-abc >/dev/null || { echo "eqsweep: berkeley-abc is not installed" >&2; exit 2; }

optimizer=("size t2Level 0" "size t2Level 1" "size t2Level 2" "speed t2Level 0" "speed t2Level 1" "speed t2Level 2")
family7=("Torbel 1 packer" "Torbel 2 packer" "mapper and re-optimizer Level 1" "mapper and re-optimizer Level 2"
         "mapper and re-optimizer Level 2 speed")

runs=$(mktemp)
trap 'rm -f "$runs"' EXIT
for part in FNX6A40 FNX7M04 FNX7M48; do
    for g in $gates; do
        for s in $seeds; do
            if [ $part = FNX6A40 ]; then flows=("${optimizer[@]}"); else flows=("${family7[@]}"); fi
            for f in "${flows[@]}"; do printf '%s\t%s\n' "$part:$g:$s" "$f" >>"$runs"; done
        done
    done
done
# a chip file's family shows only once it is loaded: every flow is asked,
# and a flow of the other family answers "none"
(cd "$here/tests/data" && find . -name '*.chp' | sed 's|^\./||' | sort) | while read -r file; do
    for f in "${optimizer[@]}" "${family7[@]}"; do printf '%s\t%s\n' "$file" "$f" >>"$runs"; done
done

one() {
    design=$1 flow=$2
    text=$(EQ_SWEEP_DESIGN=$design EQ_SWEEP_FLOW=$flow timeout 1800 "$prog" --gtest_also_run_disabled_tests \
        --gtest_filter=FlowEquivalence.DISABLED_OneRun 2>&1)
    rc=$?
    line=$(printf '%s\n' "$text" | grep -m1 '^eqsweep: ')
    if [ -z "$line" ]; then
        why=$(printf '%s\n' "$text" | grep -v '^\[' | tail -1)
        line="eqsweep: process end: exit status $rc ${why}"
    fi
    line=${line#eqsweep: }
    printf '%s\t%s\t%s\t%s\n' "$design" "$flow" "${line%%: *}" "${line#*: }"
}
export -f one
export prog
tr '\n' '\0' <"$runs" | xargs -0 -P "$jobs" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r d f <<<"{}"; one "$d" "$f"' \
    | grep -v $'\tnone\t' >"$out"

awk -F'\t' '
    { designs[$1] = 1; runs++; count[$3]++ }
    END {
        n = 0; for (d in designs) n++
        printf "| designs | runs | equivalent | refused | not equivalent | no verdict | process ends |\n"
        printf "| ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n"
        printf "| %d | %d | %d | %d | %d | %d | %d |\n", n, runs, count["equivalent"], count["refused"],
               count["not equivalent"], count["no verdict"], count["process end"]
    }' "$out"
grep -P '\t(not equivalent|no verdict|process end)\t' "$out" && exit 1
exit 0
