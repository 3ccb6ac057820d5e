#!/usr/bin/env bash
# Runs the real tallix-points on one named case and compares its output and exit status.
#   cli_test.sh PROGRAM CASE
set -u
program=$1
case_name=$2
# A cross-built program runs under the emulator command in TALLIX_TEST_EMULATOR, if any.
read -r -a emulator <<<"${TALLIX_TEST_EMULATOR:-}"
tab=$'\t'
failures=0
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT

# check STATUS EXPECTED-STDOUT STDERR-PATTERN ARGS...: runs the program with ARGS, standard
# input from $input, and compares.
check() {
    local status=$1 want_out=$2 want_err=$3
    shift 3
    local out err rc
    out=$("${emulator[@]}" "$program" "$@" <<<"${input-}" 2>"$err_file")
    rc=$?
    err=$(cat "$err_file")
    if [ "$rc" != "$status" ]; then
        echo "exit status $rc, expected $status"
        failures=$((failures + 1))
    fi
    if [ "$out" != "$want_out" ]; then
        printf 'standard output:\n%s\nexpected:\n%s\n' "$out" "$want_out"
        failures=$((failures + 1))
    fi
    if ! [[ "$err" =~ $want_err ]]; then
        printf 'standard error:\n%s\nexpected to match: %s\n' "$err" "$want_err"
        failures=$((failures + 1))
    fi
}

defaults_out="EPR: 0.00
Dec: 0.00
TIS: 22.67
TIG: 20.50
Your Total: 43.17
Points Needed: -43.17
Needed/Test: -21.58"

case $case_name in
single-defaults)
    check 0 "$defaults_out" '^$'
    ;;
single-options)
    check 0 "EPR: 121.50
Dec: 14.00
TIS: 31.50
TIG: 15.50
Your Total: 182.50
Points Needed: 117.25
Needed/Test: 58.63" '^$' --cycle 03/31/2001 --service=06/20/1985 --rank 09/15/1998 --grade 6 \
        --msm 1 --cm 2 --am 3 --cutoff 299.75 --ratings 5545300000
    ;;
single-delimiter)
    check 0 "$defaults_out" '^$' --delimiter . --cycle 05.01.2000 --service 02.01.1989 \
        --rank 12.01.1996
    ;;
single-error)
    check 1 "" "^'13/01/2000' is not a valid date$" --cycle 13/01/2000
    ;;
wrong-option)
    check 2 "" "unknown option --bogus" --bogus
    check 2 "" "needs a value" --grade
    check 2 "" "ten digits" --ratings 123
    check 2 "" "exactly one character" --delimiter ab
    check 2 "" "not from options" --batch --grade 5
    check 2 "" "unexpected argument" stray
    ;;
help)
    out=$("${emulator[@]}" "$program" --help)
    rc=$?
    [ $rc = 0 ] || { echo "exit status $rc"; failures=$((failures + 1)); }
    for word in --cycle --service --rank --grade --msm --cm --am --cutoff --ratings \
        --delimiter --batch "Exit status"; do
        [[ "$out" == *"$word"* ]] || { echo "help lacks $word"; failures=$((failures + 1)); }
    done
    ;;
batch)
    input="05/01/2000${tab}02/01/1989${tab}12/01/1996${tab}5${tab}${tab}${tab}${tab}${tab}0000000000
not a case
05/01/2000${tab}a\\tb${tab}12/01/1996${tab}5${tab}${tab}${tab}${tab}${tab}0000000000
03/31/2001${tab}06/20/1985${tab}09/15/1998${tab}6${tab}${tab}${tab}${tab}250.01${tab}1100000000"$'\r'"
05.01.2000${tab}02/01/1989${tab}12/01/1996${tab}5${tab}${tab}${tab}${tab}${tab}00000000001"
    check 0 "0.00${tab}0.00${tab}22.67${tab}20.50${tab}43.17${tab}-43.17${tab}-21.58
error${tab}expected 9 tab-separated fields, found 1
error${tab}'a\\tb' is not a valid date
27.00${tab}0.00${tab}31.50${tab}15.50${tab}74.00${tab}176.01${tab}88.01
error${tab}the ratings must be ten digits from 0 to 5" '^$' --batch
    ;;
batch-delimiter)
    input="05.01.2000${tab}02.01.1989${tab}12.01.1996${tab}5${tab}${tab}${tab}${tab}${tab}0000000000"
    check 0 "0.00${tab}0.00${tab}22.67${tab}20.50${tab}43.17${tab}-43.17${tab}-21.58" '^$' \
        --batch --delimiter .
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
[ $failures = 0 ]
