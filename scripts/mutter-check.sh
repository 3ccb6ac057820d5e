#!/usr/bin/env bash
# The real program natively on Wayland under mutter, nested in Xvfb: a second compositor with
# its own placement and keys, which draws no title bars (it offers no decoration protocol), so
# the toolkit draws its own. Whatever that title bar or mutter's keys ask, the program lives
# on: mutter's maximize key (Alt+F10) does nothing to the main window, whose smallest and
# largest sizes are one; a press on the title bar's maximize button is configured by mutter
# (800 x 600) and taken back, the window shown anew at its size; the About box belongs to the
# main window (set_parent), and takes back maximize and minimize from its title bar, shown anew
# as the main window's child with the keyboard focus. A modal box cannot be lost: mutter's own
# minimize (Super+H), which it tells the program nothing of, and a click on the main window
# activate the main window, and the box comes back above it with the keyboard focus; Alt+F4 on
# the main window then leaves the program running and gives the focus back to the box. Enter
# then closes it, and Controls, Exit ends the program with exit code 0. What the program asks and is told comes from its own
# protocol trace (WAYLAND_DEBUG), where the windows lie from screenshots of the nested screen.
# Every step waits for the state it needs, with a deadline.
# TALLIX_BUILD_DIR names the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
check_name=mutter-check
. scripts/check-lib.sh
program=$check_build/app/tallix-computer
[ -x "$program" ] || fail "$program is not built"
need_tools mutter Xvfb xdotool xwininfo dbus-daemon convert compare import

keep_desktop_out
start_xvfb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tallix-mutter-$$
# mutter on a private session bus, its settings in memory.
start_session_bus
GSETTINGS_BACKEND=memory DBUS_SESSION_BUS_ADDRESS=$check_bus mutter --wayland --no-x11 --nested \
    --wayland-display="$socket" >"$work/mutter.log" 2>&1 &
session_pid=$!
server_pid=$session_pid server_name=mutter server_log=$work/mutter.log
track "$session_pid"
# mutter's screen is an X window of its own, named after it.
nested_id() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "mutter".*/\1/p' | head -n 1; }
nested_window() { [ -n "$(nested_id)" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
wait_until "mutter did not start" 60 nested_window
nested=$(nested_id)

shot() {
    x_shot "$work/$1.ppm"
}
# mutter dithers its background anew wherever it draws again: a pixel differs only by more
# than that noise (8 of 255).
noise=3.2
# Waits until two shots running agree, into NAME.ppm.
steady_shot() {
    shot "$1"
    steady_next() {
        shot "$1.next"
        local same=no
        img_same "$work/$1.ppm" "$work/$1.next.ppm" "$noise" && same=yes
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
        [ "$(img_diff_box "$work/$ref.ppm" "$work/$name.ppm" "$noise" "$@")" != none ]
    }
    wait_until "nothing new is drawn in the shot $name" 30 drawn_and_steady "$@"
}
# The pointer in the corner of mutter's screen (its image off it), then once mutter has drawn
# its background.
xdotool mousemove 799 599
background_drawn() {
    shot background
    [ "$(img_pixel "$work/background.ppm" 400 300)" != 0,0,0 ]
}
wait_until "mutter drew no background" 30 background_drawn
steady_shot background

env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland DBUS_SESSION_BUS_ADDRESS=disabled: \
    WAYLAND_DEBUG=1 "$program" >"$work/app.log" 2>&1 &
app_pid=$!
track "$app_pid"

trace=$work/app.log
trace_sent=' -> '
mapped() {
    focused "$1"
}
lines() { trace_lines; }

wait_until "the main window did not appear with the keyboard focus" 30 mapped "Tallix Computer"
# The main window whole: its designed client area under the toolkit's title bar, as under weston.
main_whole() {
    local box
    drawn_steady_shot "$1" background
    box=$(img_diff_box "$work/background.ppm" "$work/$1.ppm" "$noise")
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
popup_open() { popup_open_since "$mark"; }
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
        drawn_steady_shot "about-$request" main-again "$mx1 $my1 $mx2 $((my1 + 30))"
        box=$(img_diff_box "$work/main-again.ppm" "$work/about-$request.ppm" "$noise" \
            "$mx1 $my1 $mx2 $((my1 + 30))")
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
# mutter's own minimize: mutter activates the main window, and the box comes back above it
# with the keyboard focus.
main_entered_since() { entered_since "$mark" "$main"; }
about="About Tallix Computer 3.1"
box=$(toplevel_titled "$about")
mark=$(lines)
xdotool key super+h
what="Super+H (mutter's minimize key)"
wait_until "$what: mutter did not activate the main window" 30 main_entered_since
wait_until "$what: the About box was not shown anew as the main window's child" 30 \
    shown_anew_since "$mark" main="$main" box="$box"
wait_until "$what: the About box did not come back with the keyboard focus" 30 mapped "$about"
echo "mutter-check: $what: the main window was activated, the About box came back above it" \
    "with the keyboard focus"

# A click on the main window beside the box, and at once Alt+F4, mutter's close key, for the
# window that the click activated: the program lives on, and the box comes back above the main
# window with the keyboard focus (once for the click, or again for the close). Should the
# program bring the box back before mutter reads the key, which then closes the box, the box
# is opened again and the two tried again.
closed_since() {
    closed=$(tail -n +"$((mark + 1))" "$trace" | sed -n 's/.* \(xdg_toplevel@[0-9]*\)\.close().*/\1/p' | head -n 1)
    [ -n "$closed" ]
}
what="a click on the main window, then Alt+F4"
for attempt in 1 2 3 4 5; do
    box=$(toplevel_titled "$about")
    mark=$(lines)
    # At the bottom left of the main window's client area (design 4, 290), beside the box.
    x=$((mx1 + 3 + 4)) y=$((my2 - 3 - 20))
    ((x < ax1 || y >= ay2)) || fail "the About box covers the main window's bottom left corner"
    # The program held still meanwhile, so that mutter reads the key first.
    xdotool mousemove "$x" "$y"
    kill -STOP "$app_pid"
    xdotool mousedown 1 key --delay 0 alt+F4 mouseup 1
    kill -CONT "$app_pid"
    wait_until "$what: mutter did not activate the main window" 30 main_entered_since
    wait_until "$what: mutter asked no window to close" 30 closed_since
    xdotool mousemove 799 599
    [ "$closed" = "$main" ] && break
    echo "mutter-check: the program brought the About box back before mutter read Alt+F4, which" \
        "closed the box: opened again"
    wait_until "the main window did not get the keyboard focus back" 30 mapped "Tallix Computer"
    mark=$(lines)
    xdotool key alt+h
    wait_until "the Help menu did not open" 30 popup_open
    xdotool key Up Return
    wait_until "the About box did not appear with the keyboard focus" 30 mapped "$about"
done
[ "$closed" = "$main" ] || fail "$what: Alt+F4 reached the About box at each of 5 attempts"
wait_until "$what: the About box was not shown anew as the main window's child" 30 \
    shown_anew_since "$mark" main="$main" box="$box"
wait_until "$what: the About box did not come back with the keyboard focus" 30 mapped "$about"
echo "mutter-check: $what: the main window was activated and asked to close; the program lives" \
    "on, the About box came back above it with the keyboard focus"

close_box_and_exit "About Tallix Computer 3.1"
