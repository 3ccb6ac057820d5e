#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (./test.sh ID... only the checks named,
# by the IDs of the list below, and what they need). Each check runs even when another one
# failed; the closing line counts what really happened, and any failure fails the run. A check
# that cannot run on this machine exits with 77 and is counted as skipped, with its reason.
# Each configuration is built once and each suite runs once in it: the native build of the first
# check is also the reference whose tallix-points and case generator the AArch64 and web checks
# compare with, and the program that the checks of the real program start.
# The checks run side by side, each as soon as the checks it needs have ended; each has its own
# X server, buses and ports, and its output is shown whole when it ends, with its times.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tallix_install "${TALLIX_TEST_PACKAGES[@]}"
jobs=$(nproc)

# Steps chained with &&: errexit does not act inside a function run as a condition.
build_native() {
    # Tests and benchmarks named: a build folder that run.sh configured has them off.
    cmake -S . -B build -G Ninja -DBUILD_TESTING=ON -DTALLIX_BENCHMARKS=ON &&
        cmake --build build -j "$jobs"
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

# The checks, one a line: check ID AFTER DESCRIPTION COMMAND...
# AFTER names, separated by commas, the checks above whose results this one uses: it starts once
# they have ended. A step is the same without a count of its own: what several checks need once.
ids=()
declare -A after=() title=() command=() counted=()
check() {
    local need needs
    IFS=, read -r -a needs <<<"$2"
    for need in "${needs[@]}"; do
        if [ -z "${title[$need]:-}" ]; then
            echo "test.sh: the check $1 waits for '$need', which is not a check above it" >&2
            exit 2
        fi
    done
    ids+=("$1")
    after[$1]=$2
    title[$1]=$3
    counted[$1]=1
    command[$1]=$(printf '%q ' "${@:4}")
}
step() {
    check "$@"
    counted[$1]=0
}

# The native build is a step of its own: the checks of the real program need it, not its tests.
step native "" "the native build" build_native
check build native "build and test" ctest --test-dir build --output-on-failure -j "$jobs"
check asan "" "build and test under AddressSanitizer and UndefinedBehaviorSanitizer" \
    build_and_test_sanitized
# The software 80-bit type as the engine's own: the AArch64 and WebAssembly builds compute with
# it (scripts/soft-check.sh runs the engine's tests with it on this machine, when wanted).
check cross native "AArch64 cross-build under qemu-user, its batch output against this machine's" \
    scripts/cross-check.sh
check fuzz "" "every fuzz target for about 20 seconds" fuzz/run.sh 20
check e2e native "the real program under Xvfb" scripts/e2e.sh
check atspi native "the real program's accessibility tree and focus reports over AT-SPI under Xvfb" \
    scripts/atspi-check.py
check wayland native "the real program on Wayland under weston's headless backend: size, calendar popup, title bar and keys on every window, exit" \
    scripts/wayland-check.sh
check mutter native "the real program on Wayland under mutter nested in Xvfb: its maximize key, the title bar on the main window and the About box, exit" \
    scripts/mutter-check.sh
check kwin native "the real program on Wayland under kwin nested in Xvfb: a modal box brought back after kwin's minimize key and title-bar button, exit" \
    scripts/kwin-check.sh
# Built once here for the three checks that use it, each of which would build it again.
step web "" "the web edition built (web/build.sh)" web/build.sh
check web-batch native,web "the web edition: tallix-points under Node, its batch output against this machine's" \
    web/check-batch.sh
check web-engine "" "the web edition: the engine's tests compiled to WebAssembly, under Node" \
    web/check-engine.sh
check web-page native,web "the web page in headless Chromium: the worked examples typed, errors, menus, help, About, calendar, links, review sheet printed" \
    web/check-page.sh
check package native "the Debian packages: build, lintian, menu entry, icons, manual pages" \
    package_and_lint
# Last, once the builds and suites are done: Orca and the browser keep up with the keys only
# with processors to spare; beside the builds an announcement was lost (a calendar day unheard
# after Down), and the check is about the program, not the load.
check orca native,web,asan,cross,fuzz,web-engine,package "the screen reader Orca beside the real program and the page in Chromium under Xvfb" \
    scripts/orca-check.py
# A few minutes more, most of them downloads: only when asked.
if [ "${TALLIX_PACKAGE_CHECK:-0}" = 1 ]; then
    check package-root package "the Debian packages installed, started and purged on a fresh Debian 12 root" \
        scripts/package-check.sh
fi

# ./test.sh ID... runs only the checks named, with the checks and steps whose results they use.
if [ $# -gt 0 ]; then
    declare -A wanted=()
    want() {
        local need needs
        if [ -z "${title[$1]:-}" ]; then
            echo "test.sh: no check '$1'; the checks: ${ids[*]}" >&2
            exit 2
        fi
        wanted[$1]=1
        IFS=, read -r -a needs <<<"${after[$1]}"
        for need in "${needs[@]}"; do
            want "$need"
        done
    }
    for id in "$@"; do
        want "$id"
    done
    for index in "${!ids[@]}"; do
        [ -n "${wanted[${ids[$index]}]:-}" ] || unset "ids[$index]"
    done
    ids=("${ids[@]}")
fi

# Seconds since START (an $EPOCHREALTIME).
seconds_since() {
    awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }'
}
# Sets cpu to the CPU seconds of this shell and of every process that it waited for (fields 14
# to 17 of its stat line); not in a command substitution, whose shell is another process.
cpu_seconds() {
    local stat
    stat=$(<"/proc/$BASHPID/stat")
    read -r -a stat <<<"${stat##*) }"
    cpu=$(((stat[11] + stat[12] + stat[13] + stat[14]) / $(getconf CLK_TCK)))
}

# The builds and suites that no other check waits for yield the processors to those that drive
# a real window, which keep up with it only while they get them.
declare -A yielding=()
for id in asan cross fuzz web-engine package; do
    yielding[$id]=1
done

# Runs one check, its output in its log, and notes its wall and CPU time.
run_check() {
    local id=$1 start=$EPOCHREALTIME status=0 cpu
    [ -z "${yielding[$id]:-}" ] || renice -n 10 -p "$BASHPID" >/dev/null
    eval "${command[$id]}" </dev/null >"$logs/$id.log" 2>&1 || status=$?
    cpu_seconds
    echo "$(seconds_since "$start") s, $cpu s of CPU" >"$logs/$id.time"
    return "$status"
}

# Each check in a process group of its own, so that an interrupted run ends all that it started.
set -m
logs=
declare -A state=() check_of=()
for id in "${ids[@]}"; do
    state[$id]=waiting
done
running() {
    local pid
    for pid in "${!check_of[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
    done
}
trap 'running; [ -z "$logs" ] || rm -rf "$logs"' EXIT
trap 'exit 130' INT TERM
logs=$(mktemp -d "${TMPDIR:-/tmp}/tallix-test.XXXXXX")

passed=0
failed=()
skipped=()
started=$EPOCHREALTIME
while :; do
    for id in "${ids[@]}"; do
        [ "${state[$id]}" = waiting ] || continue
        ready=1
        IFS=, read -r -a needs <<<"${after[$id]}"
        for need in "${needs[@]}"; do
            case ${state[$need]} in waiting | running) ready=0 ;; esac
        done
        [ "$ready" = 1 ] || continue
        run_check "$id" &
        check_of[$!]=$id
        state[$id]=running
        echo "--- started: ${title[$id]}"
    done
    [ ${#check_of[@]} -gt 0 ] || break
    status=0
    wait -n -p pid "${!check_of[@]}" || status=$?
    id=${check_of[$pid]}
    unset "check_of[$pid]"
    echo
    echo "=== ${title[$id]}"
    cat "$logs/$id.log"
    times=$(cat "$logs/$id.time" 2>/dev/null || echo "times unknown")
    if [ "$status" = 0 ]; then
        state[$id]=passed
        [ "${counted[$id]}" = 0 ] || passed=$((passed + 1))
        echo "=== $times: ${title[$id]}"
    elif [ "$status" = 77 ] && [ "${counted[$id]}" = 1 ]; then
        state[$id]=skipped
        reason=$(grep -v '^[[:space:]]*$' "$logs/$id.log" | tail -n 1)
        skipped+=("${title[$id]}${reason:+ ($reason)}")
        echo "=== SKIPPED ($times): ${title[$id]}"
    else
        state[$id]=failed
        failed+=("${title[$id]}")
        echo "=== FAILED ($times, exit status $status): ${title[$id]}"
    fi
done

echo
cpu_seconds
echo "checks: $passed passed, ${#failed[@]} failed, ${#skipped[@]} skipped" \
    "($(seconds_since "$started") s, $cpu s of CPU)"
for name in "${failed[@]}"; do
    echo "failed: $name"
done
for name in "${skipped[@]}"; do
    echo "skipped: $name"
done
[ ${#failed[@]} -eq 0 ]
