#!/usr/bin/env bash
# The real program natively on Wayland under mutter, nested in Xvfb: a second compositor with
# its own placement and keys, which draws no title bars (it offers no decoration protocol), so
# the toolkit draws its own. Whatever that title bar or mutter's keys ask, the program lives
# on: mutter's maximize key (Alt+F10) does nothing to the main window, whose smallest and
# largest sizes are one; a press on the title bar's maximize button is configured by mutter
# (800 x 600) and taken back, the window shown anew at its size; the About box belongs to the
# main window (set_parent), and takes back maximize and minimize from its title bar, shown anew
# as the main window's child with the keyboard focus; Enter then closes it, and Controls, Exit
# ends the program with exit code 0. What the program asks and is told comes from its own
# protocol trace (WAYLAND_DEBUG), where the windows lie from screenshots of the nested screen.
# Every step waits for the state it needs, with a deadline.
# TALLIX_BUILD_DIR names the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${TALLIX_BUILD_DIR:-build}/app/tallix-computer
fail() {
    echo "mutter-check: FAIL: $*" >&2
    [ -n "${TALLIX_KEEP:-}" ] && cp -r "$work" "$TALLIX_KEEP"
    exit 1
}
[ -x "$program" ] || fail "$program is not built"
# Screenshots of the X screen, as PPM, by a tool that the build makes with the tests.
xshot=$(realpath -m "${TALLIX_BUILD_DIR:-build}/scripts/xshot")
[ -x "$xshot" ] || fail "$xshot is not built: the build makes it with the tests where" \
    "libx11-dev is installed (scripts/setup.sh installs it)"
for tool in mutter Xvfb xdotool dbus-run-session python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

work=$(mktemp -d)
xvfb_pid=
session_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$session_pid" ] && kill "$session_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$session_pid" ] && timeout 10 tail --pid="$session_pid" -f /dev/null 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT


mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 30 display_number <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display_number"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tallix-mutter-$$
# mutter on a private session bus, its settings in the run's own folders.
XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data GSETTINGS_BACKEND=memory \
    dbus-run-session -- mutter --wayland --no-x11 --nested --wayland-display="$socket" \
    >"$work/mutter.log" 2>&1 &
session_pid=$!

# Waits, with a deadline in seconds, until the command succeeds; the program must live on.
wait_until() {
    local what=$1 deadline=$((SECONDS + $2))
    shift 2
    while ((SECONDS < deadline)); do
        "$@" && return 0
        if [ -n "$app_pid" ]; then
            kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(grep -v '^\[' "$work/app.log" | tail -n 20)"
        fi
        kill -0 "$session_pid" 2>/dev/null || fail "mutter ended: $(tail -n 20 "$work/mutter.log")"
        sleep 0.1
    done
    "$@" || fail "$what"
}
# mutter's screen is an X window of its own, named after it.
nested_id() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "mutter".*/\1/p' | head -n 1; }
nested_window() { [ -n "$(nested_id)" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
wait_until "mutter did not start" 60 nested_window
nested=$(nested_id)

shot() {
    "$xshot" >"$work/$1.ppm" || fail "no screenshot"
}
# Pixel figures of PPM shots.
pixels() {
    python3 - "$@" <<'PY'
import sys

def read(path):
    data = open(path, 'rb').read()
    magic, size, _, pixels = data.split(b'\n', 3)
    width, height = map(int, size.split())
    return width, height, pixels

# mutter dithers its background anew wherever it draws again: a pixel differs only by more
# than that noise.
def differs(first, second, at):
    return any(abs(first[at + i] - second[at + i]) > 8 for i in range(3))

command = sys.argv[1]
if command == 'diffbox':
    # The bounding box of the pixels that differ between two shots, but those in x1 y1 x2 y2.
    width, height, first = read(sys.argv[2])
    _, _, second = read(sys.argv[3])
    skip = list(map(int, sys.argv[4:8])) if len(sys.argv) > 4 else [0, 0, 0, 0]
    xs, ys = [], []
    for y in range(height):
        row = y * width * 3
        for x in range(width):
            at = row + 3 * x
            if differs(first, second, at) and not (skip[0] <= x < skip[2] and skip[1] <= y < skip[3]):
                xs.append(x)
                ys.append(y)
    print(min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else print('none')
elif command == 'drawn':
    # Whether the pixel at x y is other than black.
    width, height, data = read(sys.argv[2])
    x, y = int(sys.argv[3]), int(sys.argv[4])
    print('yes' if data[3 * (y * width + x):3 * (y * width + x) + 3] != b'\0\0\0' else 'no')
elif command == 'same':
    # Whether two shots agree.
    width, height, first = read(sys.argv[2])
    _, _, second = read(sys.argv[3])
    print('no' if any(differs(first, second, at) for at in range(0, 3 * width * height, 3)) else 'yes')
PY
}
# Waits until two shots running agree, into NAME.ppm.
steady_shot() {
    shot "$1"
    steady_next() {
        shot "$1.next"
        local same
        same=$(pixels same "$work/$1.ppm" "$work/$1.next.ppm")
        mv "$work/$1.next.ppm" "$work/$1.ppm"
        [ "$same" = yes ]
    }
    wait_until "the screen did not come to rest" 30 steady_next "$1"
}
# A shot NAME at rest that differs from the shot REF (but in the area x1 y1 x2 y2 given after
# it): a window has the keyboard focus a little before mutter shows what the program drew.
drawn_steady_shot() {
    local name=$1 ref=$2
    shift 2
    drawn_and_steady() {
        steady_shot "$name"
        [ "$(pixels diffbox "$work/$ref.ppm" "$work/$name.ppm" "$@")" != none ]
    }
    wait_until "nothing new is drawn in the shot $name" 30 drawn_and_steady "$@"
}
# The pointer in the corner of mutter's screen (its image off it), then once mutter has drawn
# its background.
xdotool mousemove 799 599
background_drawn() {
    shot background
    [ "$(pixels drawn "$work/background.ppm" 400 300)" = yes ]
}
wait_until "mutter drew no background" 30 background_drawn
steady_shot background

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland DBUS_SESSION_BUS_ADDRESS=disabled: WAYLAND_DEBUG=1
unset DISPLAY
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
export DISPLAY=":$display_number"
unset WAYLAND_DISPLAY WAYLAND_DEBUG QT_QPA_PLATFORM

# The program's own trace: requests start with "->".
toplevel_titled() {
    sed -n "s/.*-> \(xdg_toplevel@[0-9]*\)\.set_title(\"$1\").*/\1/p" "$work/app.log" | tail -n 1
}
surface_of_toplevel() {
    local xdg
    xdg=$(sed -n "s/.*-> \(xdg_surface@[0-9]*\)\.get_toplevel(new id $1).*/\1/p" "$work/app.log" | tail -n 1)
    sed -n "s/.*get_xdg_surface(new id $xdg, \(wl_surface@[0-9]*\)).*/\1/p" "$work/app.log" | tail -n 1
}
# Whether the toplevel has the keyboard focus.
focused() {
    local surface entered
    surface=$(surface_of_toplevel "$1")
    entered=$(grep "wl_keyboard@[0-9]*\.enter(" "$work/app.log" | tail -n 1)
    [ -n "$surface" ] && [[ $entered == *"$surface,"* ]]
}
mapped() {
    [ -n "$(toplevel_titled "$1")" ] && focused "$(toplevel_titled "$1")"
}
# The toplevel requests since line MARK, the toplevels named as NAME=xdg_toplevel@ID, any
# other "new".
asked_since() {
    local mark=$1 pair script=
    shift
    for pair in "$@"; do
        script+="s/${pair#*=}\\b/${pair%%=*}/g;"
    done
    tail -n +"$((mark + 1))" "$work/app.log" \
        | sed -n 's/.*-> \(xdg_toplevel@[0-9]*\.\(set_maximized\|unset_maximized\|set_fullscreen\|unset_fullscreen\|set_minimized\|destroy\|set_parent\)\)(\([^)]*\)).*/\1(\3)/p' \
        | sed "$script" | sed 's/xdg_toplevel@[0-9]*/new/g' | tr '\n' ' '
}
asked_is() {
    asked=$(asked_since "$@")
    [ "${asked% }" = "$expected" ]
}
lines() { wc -l <"$work/app.log"; }

wait_until "the main window did not appear with the keyboard focus" 30 mapped "Tallix Computer"
# The main window whole: its designed client area under the toolkit's title bar, as under weston.
main_whole() {
    local box
    drawn_steady_shot "$1" background
    box=$(pixels diffbox "$work/background.ppm" "$work/$1.ppm")
    [ "$box" != none ] || return 1
    read -r mx1 my1 mx2 my2 <<<"$box"
    [ "$((mx2 - mx1)) x $((my2 - my1))" = "440 x 361" ]
}
wait_until "the main window is not drawn 440 x 361 with its title bar" 30 main_whole main
echo "mutter-check: main window drawn at $mx1,$my1, $((mx2 - mx1)) x $((my2 - my1)) with the title bar"

# mutter's maximize key: nothing for a window of one size. A Shift that reaches the program
# afterwards tells that mutter has handled the key before it.
main=$(toplevel_titled "Tallix Computer")
mark=$(lines)
xdotool windowfocus --sync "$nested"
xdotool key alt+F10 shift
shift_arrived() { tail -n +"$((mark + 1))" "$work/app.log" | grep "wl_keyboard@[0-9]*\.key([0-9]*, [0-9]*, 42, 0)" >/dev/null; }
wait_until "Shift after Alt+F10 did not reach the program" 30 shift_arrived
configured=$(tail -n +"$((mark + 1))" "$work/app.log" | sed -n "s/.* $main\.configure(\([0-9]*\), \([0-9]*\), .*/\1 x \2/p" | tr '\n' ' ')
asked=$(asked_since "$mark" main="$main")
[ -z "$asked" ] || fail "after Alt+F10 the main window asked '$asked'"
case $configured in *"800 x 600"*) fail "mutter maximized the main window on Alt+F10: $configured" ;; esac
echo "mutter-check: Alt+F10 (mutter's maximize key) left the main window as it was"

# The toolkit's title bar: its buttons 18 pixels square, 6 from the top, their centres 40
# (maximize) and 63 (minimize) pixels left of the right edge.
press() {
    xdotool mousemove "$1" "$2" click 1
}
mark=$(lines)
press $((mx2 - 40)) $((my1 + 15))
expected="main.set_maximized() main.unset_maximized() main.destroy()"
wait_until "the maximize button: the main window asked '$(asked_since "$mark" main="$main")', not '$expected'" \
    30 asked_is "$mark" main="$main"
tail -n +"$((mark + 1))" "$work/app.log" | grep " $main\.configure(800, 600," >/dev/null \
    || fail "mutter did not configure the main window maximized"
wait_until "the main window did not come back with the keyboard focus" 30 mapped "Tallix Computer"
xdotool mousemove 799 599
wait_until "shown anew, the main window is not drawn 440 x 361" 30 main_whole main-again
echo "mutter-check: the maximize button: configured 800 x 600, taken back, shown anew," \
    "$((mx2 - mx1)) x $((my2 - my1)) at $mx1,$my1"

# Help, About: a child of the main window.
main=$(toplevel_titled "Tallix Computer")
# A menu is a popup: open once mutter has configured it and the program has drawn it.
popup_open() {
    local configured
    configured=$(tail -n +"$((mark + 1))" "$work/app.log" | grep -n " xdg_popup@[0-9]*\.configure(" | head -n 1)
    [ -n "$configured" ] && tail -n +"$((mark + ${configured%%:*}))" "$work/app.log" \
        | grep -- "-> wl_surface@[0-9]*\.commit()" >/dev/null
}
mark=$(lines)
xdotool key alt+h
wait_until "the Help menu did not open" 30 popup_open
xdotool key Up Return
wait_until "the About box did not appear with the keyboard focus" 30 mapped "About Tallix Computer 3.1"
box=$(toplevel_titled "About Tallix Computer 3.1")
grep -- "-> $box\.set_parent($main)" "$work/app.log" >/dev/null \
    || fail "the About box does not have the main window as its parent"
for request in maximize minimize; do
    # The main window's title bar changes with the focus; the box is what changed elsewhere,
    # once drawn whole, at its designed size under the toolkit's title bar.
    about_whole() {
        local box
        drawn_steady_shot "about-$request" main-again "$mx1" "$my1" "$mx2" "$((my1 + 30))"
        box=$(pixels diffbox "$work/main-again.ppm" "$work/about-$request.ppm" \
            "$mx1" "$my1" "$mx2" "$((my1 + 30))")
        [ "$box" != none ] || return 1
        read -r ax1 ay1 ax2 ay2 <<<"$box"
        [ "$((ax2 - ax1)) x $((ay2 - ay1))" = "346 x 291" ]
    }
    wait_until "$request: the About box is not drawn 346 x 291 with its title bar" 30 about_whole
    box=$(toplevel_titled "About Tallix Computer 3.1")
    mark=$(lines)
    if [ "$request" = maximize ]; then
        press $((ax2 - 40)) $((ay1 + 15))
        expected="box.set_maximized() box.unset_maximized() box.destroy() new.set_parent(main)"
    else
        press $((ax2 - 63)) $((ay1 + 15))
        expected="box.set_minimized() box.destroy() new.set_parent(main)"
    fi
    wait_until "$request: the About box asked '$(asked_since "$mark" main="$main" box="$box")', not '$expected'" \
        30 asked_is "$mark" main="$main" box="$box"
    xdotool mousemove 799 599
    wait_until "$request: the About box did not come back with the keyboard focus" 30 \
        mapped "About Tallix Computer 3.1"
    echo "mutter-check: the About box at $ax1,$ay1 ($((ax2 - ax1)) x $((ay2 - ay1))): its $request" \
        "button taken back, shown anew as the main window's child, with the keyboard focus"
done
box=$(toplevel_titled "About Tallix Computer 3.1")
mark=$(lines)
xdotool key Return
closed() { tail -n +"$((mark + 1))" "$work/app.log" | grep -- "-> $box\.destroy()" >/dev/null; }
wait_until "Enter did not close the About box" 30 closed
echo "mutter-check: Enter closed the About box"

wait_until "the main window did not get the keyboard focus back" 30 mapped "Tallix Computer"
mark=$(lines)
xdotool key alt+c
wait_until "the Controls menu did not open" 30 popup_open
xdotool key e
timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the program did not end after Controls, Exit"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit code $status: $(grep -v '^\[' "$work/app.log" | tail -n 40)"
echo "mutter-check: Controls, Exit ended the program with exit code 0"
