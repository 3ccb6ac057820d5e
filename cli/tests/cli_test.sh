#!/usr/bin/env bash
# Runs the real tallix-points on one named case and compares its output and exit status.
#   cli_test.sh PROGRAM CASE [VERSION]
set -u
program=$1
case_name=$2
version=${3:-}
# A cross-built program runs under the emulator command in TALLIX_TEST_EMULATOR, if any.
read -r -a emulator <<<"${TALLIX_TEST_EMULATOR:-}"
tab=$'\t'
failures=0
err_file=$(mktemp)
work_dir=$(mktemp -d)
trap 'rm -rf "$err_file" "$work_dir"' EXIT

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

# expect_failure STATUS STDERR-PATTERN: compares the status and standard error of a run that
# the caller made, its standard error in $err_file.
expect_failure() {
    local status=$1 want_err=$2 err
    err=$(cat "$err_file")
    if [ "$rc" != "$status" ]; then
        echo "exit status $rc, expected $status"
        failures=$((failures + 1))
    fi
    if ! [[ "$err" =~ $want_err ]]; then
        printf 'standard error:\n%s\nexpected to match: %s\n' "$err" "$want_err"
        failures=$((failures + 1))
    fi
}

defaults_line="05/01/2000${tab}02/01/1989${tab}12/01/1996${tab}5${tab}${tab}${tab}${tab}${tab}0000000000"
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
    # The default dates are written with the separator given.
    check 0 "$defaults_out" '^$' --delimiter .
    check 0 "$defaults_out" '^$' --delimiter - --service 02-01-1989
    check 1 "" "^'05.01.2000' is not a valid date$" --delimiter - --cycle 05.01.2000
    ;;
single-error)
    check 1 "" "^'13/01/2000' is not a valid date$" --cycle 13/01/2000
    # A field reads at most 10,000 characters; one more is refused, naming the field.
    long=$(printf '%*s' 10000 '')
    check 0 "$defaults_out" '^$' --grade "${long:1}5"
    check 1 "" "^The text of 'Appox Cutoff' is longer than 10000 characters$" \
        --cutoff "${long}1"
    ;;
explain)
    # The fifth worked example: the working of each score, the stored cutoff and the seven texts.
    out=$("${emulator[@]}" "$program" --explain --cycle 03/31/2001 --service 06/20/1985 \
        --rank=09/15/1998 --grade 6 --cutoff 250.01 --ratings 1100000000 2>"$err_file")
    rc=$?
    expect_failure 0 '^$'
    for line in "Tallix Computer: review sheet" \
        "  Whole months, 06/1985 counted to 03/2001 not counted: 189" \
        "  Days in the cycle month, 03/2001, less the day of service: 31 - 20 = 11" \
        "  Part month, counted when more than 14: not counted" \
        "  Whole months, 09/1998 counted to 03/2001 not counted: 30" \
        "  Part month, counted from the 15th on: counted" \
        "  A (most recent): 1, 50, 27, 1350" "  B: 1, 45, 27, 1215" \
        "  Not rated (left out): C, D, E, F, G, H, I, J" "  Estimated cutoff: 250.01" \
        "  5-point medals (# of MSM):" "  Cutoff read: 250.01" "  EPR: 27.00" "  TIS: 31.50" \
        "  TIG: 15.50" "  Your Total: 74.00" "  Points Needed, the cutoff less the total: 176.01" \
        "  Needed/Test, half the points needed: 88.01"; do
        grep -qxF -- "$line" <<<"$out" || { echo "the sheet lacks: $line"; failures=$((failures + 1)); }
    done
    # One item a line, no blank at a line's end, no date: the same case prints the same sheet.
    if grep -qE ' $|^$' <<<"$out"; then
        echo "a blank line or a blank at a line's end"
        failures=$((failures + 1))
    fi
    # The default case, with the separator given, writes its dates with it.
    out=$("${emulator[@]}" "$program" --explain --delimiter . 2>"$err_file")
    rc=$?
    expect_failure 0 '^$'
    grep -qxF "  Date of service: 02.01.1989" <<<"$out" || { echo "no dotted date"; failures=$((failures + 1)); }
    grep -qxF "  TIS points: 22.67" <<<"$out" || { echo "no TIS points"; failures=$((failures + 1)); }
    ;;
explain-error)
    # As single mode: the message alone on standard error, nothing on standard output, exit 1.
    check 1 "" "^'13/45/2000' is not a valid date$" --explain --cycle 13/45/2000
    check 1 "" "^'E5' is not a valid integer value$" --explain --grade E5
    check 1 "" "^Date of rank '1/1/2002' is after the end of the cycle$" --explain --rank 1/1/2002
    check 1 "" "^Floating point overflow$" --explain --msm 1e38
    check 2 "" "^tallix-points: --explain shows one case, from options; it cannot be used with --batch" \
        --explain --batch
    check 2 "" "^tallix-points: option --explain takes no value" --explain=yes
    ;;
what-if)
    # The second worked example: the rows, tab-separated, the caps, then the sentence.
    t=$tab
    check 0 "One more MSM${t}31.50${t}15.50${t}19.00${t}121.50${t}187.50${t}112.25${t}56.13${t}+5.00${t}-5.00
One more CM${t}31.50${t}15.50${t}17.00${t}121.50${t}185.50${t}114.25${t}57.13${t}+3.00${t}-3.00
One more AM${t}31.50${t}15.50${t}15.00${t}121.50${t}183.50${t}116.25${t}58.13${t}+1.00${t}-1.00
Next report rated 5${t}31.50${t}15.50${t}14.00${t}124.80${t}185.80${t}113.95${t}56.97${t}+3.30${t}-3.30
Next report rated 4${t}31.50${t}15.50${t}14.00${t}118.80${t}179.80${t}119.95${t}59.97${t}-2.70${t}+2.70
Next report rated 3${t}31.50${t}15.50${t}14.00${t}112.80${t}173.80${t}125.95${t}62.97${t}-8.70${t}+8.70
Next report rated 2${t}31.50${t}15.50${t}14.00${t}106.80${t}167.80${t}131.95${t}65.97${t}-14.70${t}+14.70
Next report rated 1${t}31.50${t}15.50${t}14.00${t}100.80${t}161.80${t}137.95${t}68.97${t}-20.70${t}+20.70
Next cycle, 03/31/2002${t}33.50${t}21.50${t}14.00${t}121.50${t}190.50${t}109.25${t}54.63${t}+8.00${t}-8.00
Months until the TIS cap of 240 months${t}51
Months until the TIG cap of 120 months${t}89
None of these changes reaches the cutoff: with the best of them, the next cycle (03/31/2002), 109.25 points are still needed." \
        '^$' --what-if --cycle 03/31/2001 --service=06/20/1985 --rank 09/15/1998 --grade 6 \
        --msm 1 --cm 2 --am 3 --cutoff 299.75 --ratings 5545300000
    # At the decorations cap (124 months of service, 29 in grade), in the last year of the range, with a separator that must be
    # escaped: the notes, the row out of range, the later rules and the answer.
    out=$("${emulator[@]}" "$program" --what-if --delimiter '\' --cycle '05\01\9999' \
        --service '02\01\9989' --rank '12\01\9996' --msm 5 --cutoff 70 2>"$err_file")
    rc=$?
    expect_failure 0 '^$'
    for line in "One more MSM${t}20.67${t}14.50${t}25.00${t}0.00${t}60.17${t}9.83${t}4.92${t}0.00${t}0.00${t}the decorations cap of 25 points holds" \
        "Next cycle${t}the end of the cycle one year later is out of the date range (to 12\\\\31\\\\9999)" \
        "Months until the TIS cap of 240 months${t}116" "Months until the TIG cap of 120 months${t}91" \
        "The official rules of a cycle ending in 2015 or later differ: in 2015 the TIS and TIG points were reduced by one third, in 2016 by another third, and they were eliminated from the 17E7, 17E6, 17E5, 17E9 and 18E8 promotion cycles on; the weighted report points rose to at most 250, from the last three reports only." \
        "The next report rated 5 puts you 125.17 points above the cutoff."; do
        grep -qxF -- "$line" <<<"$out" || { echo "the rows lack: $line"; failures=$((failures + 1)); }
    done
    [ "$(tail -n 1 <<<"$out")" = "The next report rated 5 puts you 125.17 points above the cutoff." ] ||
        { echo "the sentence is not last"; failures=$((failures + 1)); }
    ;;
what-if-error)
    # As single mode: the message alone on standard error, nothing on standard output, exit 1.
    check 1 "" "^'13/45/2000' is not a valid date$" --what-if --cycle 13/45/2000
    check 1 "" "^'E5' is not a valid integer value$" --what-if --grade E5
    check 1 "" "^Date of service '1/1/2002' is after the end of the cycle$" --what-if \
        --service 1/1/2002
    check 1 "" "^Floating point overflow$" --what-if --msm 1e38
    long=$(printf '%*s' 10000 '')
    check 1 "" "^The text of '# of AM' is longer than 10000 characters$" --what-if --am "${long}1"
    check 2 "" "^tallix-points: --what-if shows one case, from options; it cannot be used with --batch" \
        --what-if --batch
    check 2 "" "^tallix-points: --what-if and --explain print different things; give one of them" \
        --explain --what-if
    check 2 "" "^tallix-points: option --what-if takes no value" --what-if=yes
    ;;
wrong-option)
    check 2 "" "unknown option --bogus" --bogus
    check 2 "" "needs a value" --grade
    check 2 "" "ten digits" --ratings 123
    check 2 "" "^tallix-points: --delimiter needs one character of one byte; 'ab' has 2 bytes" \
        --delimiter ab
    check 2 "" "'·' has 2 bytes" --delimiter ·
    check 2 "" "has 0 bytes" --delimiter ''
    check 2 "" "^tallix-points: --delimiter cannot be a blank: blanks around the numbers" \
        --delimiter ' '
    check 2 "" "^tallix-points: --delimiter cannot be a digit: it would run into the numbers" \
        --delimiter 0
    check 2 "" "cannot be a digit" --delimiter 9
    check 2 "" "^tallix-points: option --batch takes no value" --batch=1
    check 2 "" "^tallix-points: option --help takes no value" --help=x
    check 2 "" "^tallix-points: option --version takes no value" --version=
    check 2 "" "not from options" --batch --grade 5
    check 2 "" "unexpected argument" stray
    ;;
help)
    out=$("${emulator[@]}" "$program" --help)
    rc=$?
    [ $rc = 0 ] || { echo "exit status $rc"; failures=$((failures + 1)); }
    for word in --cycle --service --rank --grade --msm --cm --am --cutoff --ratings \
        --delimiter --batch --explain "review sheet" --what-if "What If box" "before the 2015" \
        "the months until the TIS and TIG caps" --version "(default 05/01/2000)" "(default 5)" \
        "16 MiB (16777216 bytes)" "10000 characters" "Exit status"; do
        [[ "$out" == *"$word"* ]] || { echo "help lacks $word"; failures=$((failures + 1)); }
    done
    ;;
batch)
    input="05/01/2000${tab}02/01/1989${tab}12/01/1996${tab}5${tab}${tab}${tab}${tab}${tab}0000000000
not a case
05/01/2000${tab}a\\tb${tab}12/01/1996${tab}5${tab}${tab}${tab}${tab}${tab}0000000000
03/31/2001${tab}06/20/1985${tab}09/15/1998${tab}6${tab}${tab}${tab}${tab}250.01${tab}1100000000"$'\r'"
05.01.2000${tab}02/01/1989${tab}12/01/1996${tab}5${tab}${tab}${tab}${tab}${tab}00000000001
05/01/2000${tab}02/01/1989${tab}12/01/1996${tab}5${tab}$(printf '%*s' 10001 '')${tab}${tab}${tab}${tab}0000000000"
    check 0 "0.00${tab}0.00${tab}22.67${tab}20.50${tab}43.17${tab}-43.17${tab}-21.58
error${tab}expected 9 tab-separated fields, found 1
error${tab}'a\\tb' is not a valid date
27.00${tab}0.00${tab}31.50${tab}15.50${tab}74.00${tab}176.01${tab}88.01
error${tab}the ratings must be ten digits from 0 to 5
error${tab}The text of '# of MSM' is longer than 10000 characters" '^$' --batch
    ;;
version)
    check 0 "tallix-points $version" '^$' --version
    ;;
write-failure)
    # Output that cannot be written ends the run with the cause named, also when the input
    # never ends.
    for args in "" --help --version --batch --explain --what-if; do
        yes "$defaults_line" | timeout 60 "${emulator[@]}" "$program" $args >/dev/full \
            2>"$err_file"
        rc=${PIPESTATUS[1]}
        expect_failure 1 "^tallix-points: cannot write the [a-z -]+: No space left on device$"
    done
    # A closed pipe with SIGPIPE ignored.
    rc=$(
        trap '' PIPE
        yes "$defaults_line" 2>/dev/null |
            timeout 60 "${emulator[@]}" "$program" --batch 2>"$err_file" | head -n 1 >/dev/null
        echo "${PIPESTATUS[1]}"
    )
    expect_failure 1 "^tallix-points: cannot write the results: Broken pipe$"
    ;;
read-failure)
    # Node puts /dev/null in place of a closed standard input, which then reads as empty.
    if [ "$(basename "${emulator[0]:-}")" != node ]; then
        "${emulator[@]}" "$program" --batch <&- >"$work_dir/out" 2>"$err_file"
        rc=$?
        expect_failure 1 "^tallix-points: cannot read the cases: Bad file descriptor$"
    fi
    "${emulator[@]}" "$program" --batch </ >"$work_dir/out" 2>"$err_file"
    rc=$?
    expect_failure 1 "^tallix-points: cannot read the cases: Is a directory$"
    ;;
long-line)
    # A line of 1 GB before its newline, then one case: two result lines, and the program's
    # peak memory, read from /proc while it waits for more input, stays under 64 MiB.
    if [ ${#emulator[@]} -gt 0 ] || ! [ -r /proc/self/status ]; then
        echo "the peak memory is measured on the build machine only"
        exit 77
    fi
    mkfifo "$work_dir/in" "$work_dir/out"
    "$program" --batch <"$work_dir/in" >"$work_dir/out" 2>"$err_file" &
    pid=$!
    exec 3>"$work_dir/in" 4<"$work_dir/out"
    { head -c 1000000000 /dev/zero | tr '\0' 1; printf '\n%s\n' "$defaults_line"; } >&3
    read -r -t 60 first <&4
    read -r -t 60 second <&4
    peak_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    exec 3>&-
    wait "$pid"
    rc=$?
    expect_failure 0 '^$'
    echo "peak memory ${peak_kib} KiB"
    [ "$first" = "error${tab}the line is longer than 16777216 bytes" ] ||
        { echo "first line: $first"; failures=$((failures + 1)); }
    [ "$second" = "0.00${tab}0.00${tab}22.67${tab}20.50${tab}43.17${tab}-43.17${tab}-21.58" ] ||
        { echo "second line: $second"; failures=$((failures + 1)); }
    if ! [ "${peak_kib:-999999}" -lt $((64 * 1024)) ]; then
        echo "peak memory ${peak_kib:-unknown} KiB, more than 64 MiB"
        failures=$((failures + 1))
    fi
    if read -r -t 60 extra <&4; then
        echo "a third line: $extra"
        failures=$((failures + 1))
    fi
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
