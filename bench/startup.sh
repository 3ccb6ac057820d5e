#!/usr/bin/env bash
# Start-up, memory and Compute of the real program, measured under a private Xvfb server
# against a floor (bench/floor.cpp: a bare Qt Widgets window of the same client size with a
# menu bar).
#
#   bench/startup.sh [RUNS]      RUNS starts of each program (default 20) after one warm-up
#
# For every start, bench/window_timer.cpp reports the time from just before exec to the
# MapNotify of the window and to the first drawing into it (a DAMAGE event), and the peak
# resident memory (VmHWM) one second after the map. Program and floor are started in turn,
# so that any drift of the machine touches both alike.
#
# The Compute click is timed at the X level: a button press and release sent to the server
# (XTEST) over the Compute button, and the time from the release (which is what clicks a
# button) to the first drawing that the server sees in the result labels; before each click
# row A is set to 5 or 4 in turn, so that every click has new texts to draw. That is what the
# user waits for, event delivery and painting included.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
case $runs in
    '' | *[!0-9]*) echo "usage: bench/startup.sh [RUNS]" >&2; exit 2 ;;
esac
clicks=50

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLIX_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target tallix-computer tallix-floor window-timer >/dev/null
program=$build/app/tallix-computer
floor=$build/bench/tallix-floor
timer=$build/bench/window-timer

tmp=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe once it accepts clients.
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
read -r display <"$tmp/display"
# No session bus on a bare X server: without this the desktop-bus library would try to start
# one at every start (a fork that a desktop session never makes).
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$tmp/runtime" \
    DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_OFFSCREEN_NO_GLX SESSION_MANAGER

# One start: appends "map paint hwm" to the file named after the program.
measure() {
    local name=$1 exe=$2 out
    out=$("$timer" -- "$exe" 2>>"$tmp/$name.err")
    awk '$1 == "map_us" { m = $2 } $1 == "paint_us" { p = $2 } $1 == "hwm_kb" { h = $2 }
         END { print m, p, h }' <<<"$out" >>"$tmp/$name"
}

measure program "$program" && measure floor "$floor" # warm-up: caches, fonts
: >"$tmp/program"
: >"$tmp/floor"
for _ in $(seq "$runs"); do
    measure program "$program"
    measure floor "$floor"
done

# Median and spread (quartiles, then extremes) of column $2 of file $1, divided by $3.
stats() {
    cut -d' ' -f"$2" "$1" | sort -n | awk -v div="$3" '
        { v[NR] = $1 / div }
        function q(f,   i) { i = int(f * (NR - 1)) + 1; return v[i] }
        END { printf "%8.2f  (%.2f-%.2f, %.2f-%.2f)", q(0.5), q(0.25), q(0.75), v[1], v[NR] }'
}
median() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR - 1) / 2) + 1] }'
}
ratio() {
    awk -v a="$(median "$tmp/program" "$1")" -v b="$(median "$tmp/floor" "$1")" \
        'BEGIN { printf "%.2f", a / b }'
}

echo "Start-up under Xvfb, $runs starts each after one warm-up: median (quartiles, extremes)"
printf '%-24s %-38s %-38s %s\n' "" "tallix-computer" "floor" "ratio"
printf '%-24s %-38s %-38s %s\n' "time to map, ms" "$(stats "$tmp/program" 1 1000)" \
    "$(stats "$tmp/floor" 1 1000)" "$(ratio 1)"
printf '%-24s %-38s %-38s %s\n' "time to first paint, ms" "$(stats "$tmp/program" 2 1000)" \
    "$(stats "$tmp/floor" 2 1000)" "$(ratio 2)"
printf '%-24s %-38s %-38s %s\n' "peak memory, MiB" "$(stats "$tmp/program" 3 1024)" \
    "$(stats "$tmp/floor" 3 1024)" "$(ratio 3)"

# Compute: the design's places in the client area (434 x 310 below the menu bar): the button
# at 69, 274 (75 x 23); the ratings 5 and 4 of row A at 280 and 304, 40 (group box 200, 8,
# row 80, 32); the value labels of the results between 248, 232 and 401, 293.
"$timer" --clicks "$clicks" --client-height 310 --button 106,285 --toggle 288,48 \
    --toggle 312,48 --watch 248,232,153,61 -- "$program" 2>>"$tmp/program.err" \
    | awk '$1 == "click_us" { print $2 }' >"$tmp/clicks"
if [ "$(wc -l <"$tmp/clicks")" -ne "$clicks" ]; then
    echo "the Compute clicks could not be timed:" >&2
    cat "$tmp/program.err" >&2
    exit 1
fi
echo "Compute click to repainted results, $clicks clicks: median (quartiles, extremes), ms"
printf '%-24s %s\n' "" "$(stats "$tmp/clicks" 1 1000)"
