#!/bin/sh
# The results of the logic optimizer (both goals), of the re-optimizer
# (both levels), of the packer, of the verifier and of the design report's
# timing part on the benchmarks' own designs, against the digests taken
# before a change that is meant to keep them (bench/result_digests.txt):
# lr_bench's BM_Optimize, tm_bench's BM_Reoptimize and BM_Pack, vr_bench's
# BM_VerifyDesign, report_bench's BM_DesignReportPointToPointGroup and
# cr_bench's BM_ClockRoute and BM_ClockRouteFirstFamily (the routes and links of
# their clock net) run
# at the sizes named there with FENNIC_BENCH_DIGEST set (benchdigest.h),
# each printing the digest of the design (the report and its expanded
# point-to-point records) its first timed call
# left.  Usage:
#   bench/result_digests.sh <build folder> [take]
# prints every digest line, then "same" or the lines that differ (exit 1).
# With "take" the expected file is written from this run instead.  The
# largest sizes take minutes.
set -eu
build=${1:?build folder}
take=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
expected="$here/result_digests.txt"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() {
    prog=$1 filter=$2
    shift 2
    FENNIC_BENCH_DIGEST=1 "$build/bench/$prog" --benchmark_filter="$filter" "$@" 2>/dev/null | grep '^digest ' >>"$out" || true
}
run lr_bench 'BM_Optimize/cells:(1024|4096|16384|61440)/'
run tm_bench 'BM_Reoptimize/cells:(1024|4096|16384)/'
run tm_bench 'BM_Pack/cells:(256|1024|4096|16384|36864)$'
run vr_bench 'BM_VerifyDesign/gates:(5000|20000|60000)/'
run report_bench 'BM_DesignReportPointToPointGroup/cells:(1024|4096|16384)/'
run cr_bench 'BM_ClockRoute/loads:(960|3840|15360|61440)/' --benchmark_min_time=0.000001
run cr_bench 'BM_ClockRouteFirstFamily/loads:(960|3840|15360|61440)/' --benchmark_min_time=0.000001
cat "$out"
if [ "$take" = take ]; then
    cp "$out" "$expected"
    echo "taken into $expected"
    exit 0
fi
if diff "$expected" "$out"; then
    echo same
else
    exit 1
fi
