#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in their own folder, then runs each for SECONDS seconds over its
# corpus: scripts/fuzz.sh [SECONDS] [TARGET...] (default 8 seconds, every target: docx xlsx
# reportlayout formula keys devistables bomimport). The inputs each run finds go to
# build-fuzz/corpus/TARGET, never into the source tree. A crash, a leak of time past 60 s on
# one input or of memory past 4 GB ends the script with status 1, its input kept in
# build-fuzz/crashes/; once fixed, copy that input into fuzz/corpus/TARGET: every build then
# replays it as a test (ctest -L fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1

seconds=${1:-8}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(docx xlsx reportlayout formula keys devistables bomimport)
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc)}

if [ ! -f "$build/build.ninja" ]; then
    # Line tables only: the reports name their lines, the folder stays small.
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
        -DVOLSKAR_FUZZ=ON -DVOLSKAR_BENCHMARKS=OFF
fi
cmake --build "$build" -j "$jobs" --target fuzzers

export QT_QPA_PLATFORM=offscreen VOLSKAR_HEADLESS=1
# Leaks are the tests' business (the sanitizer build); here a leak would end every run early.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/crashes"
status=0
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    echo "== fuzz_$t: $seconds s"
    if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -max_len=262144 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" "$build/corpus/$t" "fuzz/corpus/$t"; then
        echo "fuzz_$t found a fault: its input is in $build/crashes/" >&2
        status=1
    fi
done
exit $status
