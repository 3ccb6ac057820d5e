#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
tallix_install "${TALLIX_TEST_PACKAGES[@]}"
jobs=$(nproc)
passed=0

step() {
    echo
    echo "=== $1"
}

step "build and test"
cmake -S . -B build -G Ninja
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
passed=$((passed + 1))

step "build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLIX_SANITIZE=ON -DTALLIX_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
passed=$((passed + 1))

for extra in tools/soft-check.sh tools/cross-check.sh fuzz/run.sh tools/e2e.sh; do
    if [ -x "$extra" ]; then
        step "$extra"
        case $extra in
            fuzz/run.sh) "$extra" 20 ;; # about 20 seconds a target
            *) "$extra" ;;
        esac
        passed=$((passed + 1))
    fi
done

echo
echo "checks: $passed passed, 0 failed"
