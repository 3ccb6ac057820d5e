#!/usr/bin/env bash
# Builds the web edition (web/build.sh) and checks that tallix-points.js under Node prints, for
# a large generated set of cases (cli/gen-cases.cpp), exactly the bytes that the x86-64 program
# prints with the processor's 80-bit type; then the front end's single mode and its exit
# statuses against the native program's, with standard output closed too and with arguments
# that end in a cut UTF-8 sequence. The native program is that of the build that ./test.sh
# tests (TALLIX_BUILD_DIR, default build). TALLIX_WEB_CASES sets the number of cases (default
# 100,000).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/batch-compare.sh
web/build.sh

cases=${TALLIX_WEB_CASES:-100000}
native=$(reference_build check-batch)
work=build-web/batch
wasm=(node build-web/tallix-points.js)

echo "--- tallix-points --batch on $cases generated cases, x86-64 against WebAssembly under Node"
compare_batch check-batch "$work" "$cases" "$native" "WebAssembly under Node" "${wasm[@]}"

echo "--- single mode, options and exit statuses, native against WebAssembly"
failed=0
# same_answer WHAT RUNNER: the native program and tallix-points.js, each run by RUNNER (a
# function given the program's words), give the same exit status, output and messages.
same_answer() {
    local what=$1 native_status wasm_status
    shift
    set +e
    "$@" "$native/cli/tallix-points" >"$work/native.out" 2>"$work/native.err"
    native_status=$?
    "$@" "${wasm[@]}" >"$work/wasm.out" 2>"$work/wasm.err"
    wasm_status=$?
    set -e
    if [ "$native_status" -ne "$wasm_status" ] || ! cmp -s "$work/native.err" "$work/wasm.err" \
        || ! cmp -s "$work/native.out" "$work/wasm.out"; then
        echo "check-batch: $what: exit $native_status native, $wasm_status WebAssembly"
        diff "$work/native.out" "$work/wasm.out" || true
        diff "$work/native.err" "$work/wasm.err" || true
        failed=1
    fi
}

# Each row: the arguments, one a field, tab-separated.
args=()
run_row() {
    "$@" "${args[@]}"
}
while IFS= read -r row; do
    IFS=$'\t' read -r -a args <<<"$row"
    same_answer "'tallix-points $row'" run_row
done <<'ROWS'
--help
--version
--delimiter	.
--delimiter	ab
--cycle
--cycle	03/31/2001	--service	06/20/1985	--rank	09/15/1998	--grade	6	--msm	1	--cm	2	--am	3	--cutoff	299.75	--ratings	5545300000
--cycle=09/30/2003	--service=09/16/1975	--rank=01/15/1999	--grade=8	--msm=4	--cm=2	--am=1	--ratings=5555555555
--delimiter	.	--cycle	05.01.2000	--service	05.01.2000	--rank	05.01.2000	--ratings	0000050400
--cycle	13/45/2000
--grade	E5
--msm	1e38
--ratings	12345
--unknown
--batch	--grade	5
ROWS
printf '05/01/2000\t02/01/1989\t12/01/1996\t5\t\t\t\t\t0000000000\n' >"$work/one.txt"
if "${wasm[@]}" --batch <"$work/one.txt" >/dev/full 2>/dev/null; then
    echo "check-batch: a failed write of the results exits 0"
    failed=1
fi

# Standard output closed: Node opens /dev/null in its place, where every write would succeed.
closed_mode=()
run_closed() {
    "$@" "${closed_mode[@]}" <"$work/one.txt" 1>&-
}
for mode in "" --explain --batch --help --version; do
    read -r -a closed_mode <<<"$mode"
    same_answer "standard output closed, '${mode:-single mode}'" run_closed
done
# A shell's /dev/null takes the results, as natively.
if ! "${wasm[@]}" >/dev/null; then
    echo "check-batch: results written to /dev/null fail"
    failed=1
fi

# An argument ending in a cut UTF-8 sequence: its two bytes count two characters against the
# limit of 10,000, as natively, not one character that Node's decoding would make of them.
cut=$'\xe2\x82'
long_argument=()
run_args() {
    "$@" "${long_argument[@]}"
}
for text in "$(printf 'a%.0s' {1..9998})$cut" "$(printf 'a%.0s' {1..9999})$cut" "05/01/2000$cut" "$cut"; do
    long_argument=(--cycle "$text")
    same_answer "--cycle ending in E2 82, ${#text} long" run_args
    long_argument=(--msm="$text")
    same_answer "--msm= ending in E2 82, ${#text} long" run_args
done
[ "$failed" -eq 0 ]
echo "check-batch: single mode, exit statuses, a closed standard output and raw arguments as the native program's"
