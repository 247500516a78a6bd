#!/bin/bash
# eqsweep.sh -- the wider sweep of the flows' equivalence: generated designs
# of many sizes and seeds on FNX6A40, FNX7M04 and FNX7M48 and every chip
# file of tests/data, each through every flow and setting of its family,
# each run in a process of its own (eq_tests' FlowEquivalence.DISABLED_OneRun),
# so that a run that ends the process is counted and the sweep goes on.
#
#   tools/eqsweep.sh [-b BUILD] [-j JOBS] [-s "SEEDS"] [-g "GATES"] [-m "GATES"] [-o FILE]
#
# BUILD is the build folder (build), JOBS the runs side by side (4), SEEDS
# and GATES the seeds and sizes of the generated designs (1..8 and
# "20 50 100 250 400 1000 2000 4000 8000"); -m gives FNX7M04's sizes
# ("4 5 6 7"), since its 16 logic cells and 6 bonded pads hold no larger
# design of the generator (8 gates draw 8 pads).  Every run's line goes to
# FILE (eqsweep.txt): design, flow, outcome and the first line of its text;
# at the end come the table of designs, runs, compared (equivalent or not),
# equivalent, refused, not equivalent, without a verdict and process ends,
# the runs compared and refused of each flow, and the refusals counted by
# their message (figures in a message shown as N).  The exit status is 1
# when any run is not equivalent, has no verdict or ended the process, or
# when a flow that ran compared nothing.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
jobs=4
seeds="1 2 3 4 5 6 7 8"
gates="20 50 100 250 400 1000 2000 4000 8000"
gates7m04="4 5 6 7"
out=eqsweep.txt
while getopts "b:j:s:g:m:o:" opt; do
    case $opt in
    b) build=$OPTARG ;;
    j) jobs=$OPTARG ;;
    s) seeds=$OPTARG ;;
    g) gates=$OPTARG ;;
    m) gates7m04=$OPTARG ;;
    o) out=$OPTARG ;;
    *) echo "usage: $0 [-b BUILD] [-j JOBS] [-s SEEDS] [-g GATES] [-m GATES] [-o FILE]" >&2; exit 2 ;;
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
    sizes=$gates
    [ $part = FNX7M04 ] && sizes=$gates7m04
    for g in $sizes; do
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
    { designs[$1] = 1; runs++; count[$3]++; flows[$2] = 1 }
    $3 == "equivalent" || $3 == "not equivalent" { compared[$2]++ }
    $3 == "refused" { refused[$2]++; m = $4; gsub(/[0-9]+/, "N", m); message[m]++ }
    END {
        n = 0; for (d in designs) n++
        c = count["equivalent"] + count["not equivalent"]
        printf "| designs | runs | compared | equivalent | refused | not equivalent | no verdict | process ends |\n"
        printf "| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n"
        printf "| %d | %d | %d | %d | %d | %d | %d | %d |\n", n, runs, c, count["equivalent"], count["refused"],
               count["not equivalent"], count["no verdict"], count["process end"]
        printf "\n| flow | compared | refused |\n| --- | ---: | ---: |\n"
        for (f in flows) printf "| %s | %d | %d |\n", f, compared[f], refused[f] | "sort"
        close("sort")
        printf "\n| refused with | runs |\n| --- | ---: |\n"
        for (m in message) printf "| %s | %d |\n", m, message[m] | "sort -t\"|\" -k3 -rn"
        close("sort -t\"|\" -k3 -rn")
        for (f in flows) if (!compared[f]) { printf "eqsweep: the flow \"%s\" compared nothing\n", f; bad = 1 }
        exit bad
    }' "$out" || status=1
grep -P '\t(not equivalent|no verdict|process end)\t' "$out" && status=1
exit ${status:-0}
