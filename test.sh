#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Each check runs even when an earlier
# one failed; the closing line counts what really happened, and any failure fails the run.
# Each configuration is built once and each suite runs once in it: the native build of the first
# check is also the reference whose tallix-points and case generator the AArch64 and web checks
# compare with, and the program that the checks of the real program start.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tallix_install "${TALLIX_TEST_PACKAGES[@]}"
jobs=$(nproc)
passed=0
failed=()

# CPU seconds of this shell's finished children (fields 16 and 17 of its stat line, in ticks).
cpu_seconds() {
    local stat
    stat=$(<"/proc/$$/stat")
    read -r -a stat <<<"${stat##*) }"
    echo $(((stat[13] + stat[14]) / $(getconf CLK_TCK)))
}

check() {
    local name=$1 start=$SECONDS cpu
    shift
    cpu=$(cpu_seconds)
    echo
    echo "=== $name"
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "=== FAILED: $name" >&2
        failed+=("$name")
    fi
    echo "=== $((SECONDS - start)) s, $(($(cpu_seconds) - cpu)) s of CPU: $name"
}

# Steps chained with &&: errexit does not act inside a function run as a condition.
build_and_test() {
    # Tests and benchmarks named: a build folder that run.sh configured has them off.
    cmake -S . -B build -G Ninja -DBUILD_TESTING=ON -DTALLIX_BENCHMARKS=ON &&
        cmake --build build -j "$jobs" &&
        ctest --test-dir build --output-on-failure -j "$jobs"
}

build_and_test_sanitized() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLIX_SANITIZE=ON \
        -DTALLIX_BENCHMARKS=OFF &&
        cmake --build build-asan -j "$jobs" &&
        ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
            LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --test-dir build-asan --output-on-failure -j "$jobs"
}

# The packages' build runs no tests: it builds the tree that the checks above just tested
# (./package.sh alone runs them).
package_and_lint() {
    DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" ./package.sh && scripts/package-lint.sh
}

check "build and test" build_and_test
check "build and test under AddressSanitizer and UndefinedBehaviorSanitizer" \
    build_and_test_sanitized
# The software 80-bit type as the engine's own: the AArch64 and WebAssembly builds compute with
# it (scripts/soft-check.sh runs the engine's tests with it on this machine, when wanted).
check "AArch64 cross-build under qemu-user, its batch output against this machine's" \
    scripts/cross-check.sh
check "every fuzz target for about 20 seconds" fuzz/run.sh 20
check "the real program under Xvfb" scripts/e2e.sh
check "the real program's accessibility tree and focus reports over AT-SPI under Xvfb" \
    scripts/atspi-check.py
check "the real program on Wayland under weston's headless backend: size, calendar popup, title bar and keys on every window, exit" \
    scripts/wayland-check.sh
check "the real program on Wayland under mutter nested in Xvfb: its maximize key, the title bar on the main window and the About box, exit" \
    scripts/mutter-check.sh
check "the real program on Wayland under kwin nested in Xvfb: a modal box brought back after kwin's minimize key and title-bar button, exit" scripts/kwin-check.sh
check "the web edition: tallix-points under Node, its batch output against this machine's" \
    web/check-batch.sh
check "the web edition: the engine's tests compiled to WebAssembly, under Node" web/check-engine.sh
check "the web page in headless Chromium: the worked examples typed, errors, menus, help, About, calendar, links, review sheet printed" \
    web/check-page.sh
check "the screen reader Orca beside the real program and the page in Chromium under Xvfb" \
    scripts/orca-check.py
check "the Debian packages: build, lintian, menu entry, icons, manual pages" package_and_lint
# A few minutes more, most of them downloads: only when asked.
if [ "${TALLIX_PACKAGE_CHECK:-0}" = 1 ]; then
    check "the Debian packages installed, started and purged on a fresh Debian 12 root" \
        scripts/package-check.sh
fi

echo
echo "checks: $passed passed, ${#failed[@]} failed"
for name in "${failed[@]}"; do
    echo "failed: $name"
done
[ ${#failed[@]} -eq 0 ]
