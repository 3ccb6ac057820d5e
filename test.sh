#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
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
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
passed=$((passed + 1))

step "the engine with the software 80-bit type"
scripts/soft-check.sh
passed=$((passed + 1))

step "AArch64 cross-build under qemu-user, its batch output against this machine's"
scripts/cross-check.sh
passed=$((passed + 1))

step "every fuzz target for about 20 seconds"
fuzz/run.sh 20
passed=$((passed + 1))

step "the real program under Xvfb"
scripts/e2e.sh
passed=$((passed + 1))

echo
echo "checks: $passed passed, 0 failed"
