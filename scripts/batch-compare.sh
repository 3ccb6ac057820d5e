# Sourced by the checks that compare another build's batch output with this machine's
# (scripts/cross-check.sh, web/check-batch.sh, web/check-page.sh).

# reference_build NAME
# The native build whose tallix-points and case generator every comparison is made with: the
# folder that ./test.sh builds and tests, TALLIX_BUILD_DIR (default build). Brings the two
# programs up to date there (nothing to do right after ./test.sh's build) and prints the folder;
# fails, NAME first, where the folder was never configured.
reference_build() {
    local name=$1 build=${TALLIX_BUILD_DIR:-build}
    if [ ! -f "$build/CMakeCache.txt" ]; then
        echo "$name: the native build $build is not configured (./test.sh builds it)" >&2
        return 1
    fi
    # The checks that compare may run side by side: one build at a time in the folder.
    flock "$build" cmake --build "$build" --target tallix-points gen-cases >&2 || return 1
    echo "$build"
}

# compare_batch NAME WORK CASES BUILD OTHER COMMAND...
# Generates CASES cases in WORK with BUILD's case generator, answers them with BUILD's
# tallix-points --batch and with COMMAND --batch (the other build's, OTHER names it), and
# requires one line a case and the same bytes from both. NAME starts every message.
compare_batch() {
    local name=$1 work=$2 cases=$3 build=$4 other=$5
    shift 5
    mkdir -p "$work"
    "$build/cli/gen-cases" "$cases" 20261222 >"$work/cases.txt"
    "$build/cli/tallix-points" --batch <"$work/cases.txt" >"$work/x86-64.txt"
    "$@" --batch <"$work/cases.txt" >"$work/other.txt"
    local lines
    lines=$(wc -l <"$work/x86-64.txt")
    if [ "$lines" -ne "$cases" ]; then
        echo "$name: $lines result lines for $cases cases"
        return 1
    fi
    if ! cmp "$work/x86-64.txt" "$work/other.txt"; then
        echo "$name: the $other results differ from the x86-64 ones (see $work)"
        diff "$work/x86-64.txt" "$work/other.txt" | head -20 || true
        return 1
    fi
    local errors
    errors=$(grep -c '^error' "$work/x86-64.txt" || true)
    echo "$name: $cases cases ($errors of them errors), $(wc -c <"$work/x86-64.txt") bytes," \
        "identical on x86-64 and $other"
}
