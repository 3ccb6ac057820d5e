#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 20), several at
# once, on a scratch copy of its seed corpus. Fails when a target finds a crash, a sanitizer
# report, a broken property or an input that takes too long.
#
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
case $seconds in
    '' | *[!0-9]*) echo "usage: fuzz/run.sh [SECONDS]" >&2; exit 2 ;;
esac

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz/run.sh: clang++ is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALLIX_FUZZ=ON -DTALLIX_ENGINE_ONLY=ON -DTALLIX_BENCHMARKS=OFF >/dev/null
# Every target runs: one without a seed corpus or a program fails the run, not passes it.
targets=()
for source in fuzz/*_fuzzer.cpp; do
    name=$(basename "$source" _fuzzer.cpp)
    if [ ! -d "fuzz/corpus/$name" ]; then
        echo "fuzz/run.sh: fuzz_$name has no seed corpus (fuzz/corpus/$name)" >&2
        exit 1
    fi
    targets+=("$name")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The longest input each target is given: texts somewhat past the 4096-character message
# limit for the conversions that build messages, a few lines for a computation, and the ten
# bytes of an 80-bit value.
max_len() {
    case $1 in
        integer | date) echo 4200 ;;
        format) echo 16 ;;
        number) echo 600 ;;
        *) echo 2048 ;;
    esac
}

work=fuzz/corpus-work
mkdir -p "$work"
parallel=$(( $(nproc) / 2 ))
[ "$parallel" -ge 1 ] || parallel=1
[ "$parallel" -le 8 ] || parallel=8

run_one() {
    local name=$1 dir="$work/$1"
    rm -rf "$dir"
    mkdir -p "$dir/corpus" "$dir/artifacts"
    cp "fuzz/corpus/$name"/* "$dir/corpus/"
    [ -d "fuzz/regressions/$name" ] && cp "fuzz/regressions/$name"/* "$dir/corpus/"
    # -timeout: a single input taking longer than that is a hang (a loop with no end).
    local status=0
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$(max_len "$name")" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
    echo "$status" >"$dir/status"
}

failed=0
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    run_one "$name" &
done
wait
for name in "${targets[@]}"; do
    if [ "$(cat "$work/$name/status" 2>/dev/null)" = 0 ]; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$' || true)
        echo "fuzz_$name: ${runs:-?} executions in ${seconds} s, nothing found"
    else
        failed=$((failed + 1))
        echo "fuzz_$name: FAILED (log: $work/$name/log, inputs: $work/$name/artifacts/)"
        tail -n 40 "$work/$name/log"
    fi
done
[ "$failed" -eq 0 ]
