#!/usr/bin/env bash
# The real program natively on Wayland under kwin, nested in Xvfb: kwin draws the title bars
# (its own decoration) and has keys of its own, and tells the program nothing of its own
# minimize. A modal box cannot be lost there: when kwin minimizes the About box, by its key
# (Meta+PgDown) or by the minimize button of its title bar, and activates the main window, the
# program shows the box anew above it, as the main window's child (set_parent), with the
# keyboard focus; Enter then closes it, and Controls, Exit ends the program with exit code 0.
# What the program asks and is told comes from its own protocol trace (WAYLAND_DEBUG); where
# kwin has put a window, from kwin itself (a script run over its D-Bus interface). Every step
# waits for the state it needs, with a deadline.
# TALLIX_BUILD_DIR names the build folder (default: build); TALLIX_KEEP a folder where a
# failing run leaves its logs.
set -euo pipefail
cd "$(dirname "$0")/.."
check_name=kwin-check
. scripts/check-lib.sh
program=$check_build/app/tallix-computer
[ -x "$program" ] || fail "$program is not built"
need_tools kwin_wayland Xvfb xdotool xwininfo dbus-daemon dbus-send
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
    || fail "the toolkit's Wayland plugin is missing (qt6-wayland)"
ls /usr/lib/*/qt5/plugins/org.kde.kdecoration2/breezedecoration.so >/dev/null 2>&1 \
    || fail "kwin's title bar, the Breeze decoration, is missing (kwin-style-breeze)"

keep_desktop_out
start_xvfb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tallix-kwin-$$
# Debian's kwin_wayland carries a file capability (to raise its scheduling priority), which
# makes the kernel run it in secure mode, and then the nested session's environment is not
# honoured: a plain copy has no capability.
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
# kwin on a private session bus, where the check runs scripts in it; scripts print into kwin's
# log.
start_session_bus
echo "$check_bus" >"$work/bus"
DBUS_SESSION_BUS_ADDRESS=$check_bus QT_LOGGING_RULES="kwin_scripting.debug=true" \
    "$work/kwin_wayland" --x11-display "$DISPLAY" --socket "$socket" --width 800 --height 600 \
    --no-lockscreen >"$work/kwin.log" 2>&1 &
session_pid=$!
server_pid=$session_pid server_name=kwin server_log=$work/kwin.log
track "$session_pid"
# kwin's screen is an X window of its own, named after it.
nested_id() {
    xwininfo -root -tree 2>/dev/null \
        | sed -n 's/^ *\(0x[0-9a-f]*\) "KDE Wayland Compositor.*/\1/p' | head -n 1
}
kwin_ready() {
    [ -n "$(nested_id)" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ -s "$work/bus" ] \
        && DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus") dbus-send --session --print-reply \
            --dest=org.kde.KWin /Scripting org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}
wait_until "kwin did not start" 60 kwin_ready
nested=$(nested_id)

# The frame of the active window as kwin has it, "x1 y1 x2 y2" on its screen (which is the X
# screen's top left corner), from a script that prints it into kwin's log.
scripts=0
kwin_script() {
    local file=$work/script-$scripts.js id
    scripts=$((scripts + 1))
    echo "$1" >"$file"
    id=$(DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus") dbus-send --session --print-reply \
        --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript string:"$file" \
        | sed -n 's/^ *int32 //p')
    [ -n "$id" ] || fail "kwin did not load a script"
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus") dbus-send --session --print-reply \
        --dest=org.kde.KWin "/Scripting/Script$id" org.kde.kwin.Script.run >/dev/null 2>&1 \
        || DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus") dbus-send --session --print-reply \
            --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null \
        || fail "kwin did not run a script"
}
active_frame() {
    local tag=frame-$scripts line
    kwin_script "var g = workspace.activeClient ? workspace.activeClient.frameGeometry : null;
print('$tag', g ? [g.x, g.y, g.x + g.width, g.y + g.height, workspace.activeClient.caption].join(' ') : 'none');"
    frame_line() {
        line=$(grep -a "js: $tag " "$work/kwin.log" | tail -n 1)
        [ -n "$line" ]
    }
    wait_until "kwin's script printed nothing" 30 frame_line
    echo "${line#*js: $tag }"
}

env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland DBUS_SESSION_BUS_ADDRESS=disabled: \
    WAYLAND_DEBUG=1 "$program" >"$work/app.log" 2>&1 &
app_pid=$!
track "$app_pid"
trace=$work/app.log
trace_sent=' -> '

wait_until "the main window did not appear with the keyboard focus" 30 focused "Tallix Computer"
main=$(toplevel_titled "Tallix Computer")
echo "kwin-check: the main window appeared with the keyboard focus"

popup_open() { popup_open_since "$mark"; }
main_entered_since() { entered_since "$mark" "$main"; }

xdotool windowfocus --sync "$nested"
mark=$(trace_lines)
xdotool key alt+h
wait_until "the Help menu did not open" 30 popup_open
xdotool key Up Return
about="About Tallix Computer 3.1"
wait_until "the About box did not appear with the keyboard focus" 30 focused "$about"
box=$(toplevel_titled "$about")
grep -- "-> $box\.set_parent($main)" "$trace" >/dev/null \
    || fail "the About box does not have the main window as its parent"
echo "kwin-check: Help, About opened the About box, the main window's child, with the keyboard focus"

for request in key button; do
    box=$(toplevel_titled "$about")
    mark=$(trace_lines)
    if [ "$request" = key ]; then
        xdotool key super+Next
        what="Meta+PgDown (kwin's minimize key)"
    else
        # Breeze's title bar: its buttons on the right, minimize 48 pixels left of the frame's
        # right edge, close 18; their centres 17 pixels below its top.
        frame=$(active_frame)
        read -r fx1 fy1 fx2 fy2 caption <<<"$frame"
        echo "kwin-check: kwin has the About box at $fx1,$fy1-$fx2,$fy2"
        [ "$caption" = "$about" ] || fail "kwin has '$frame' active, not the About box"
        xdotool mousemove $((fx2 - 48)) $((fy1 + 17)) click 1
        what="the minimize button of kwin's title bar"
    fi
    wait_until "$what: kwin did not activate the main window" 30 main_entered_since
    wait_until "$what: the About box was not shown anew as the main window's child" 30 \
        shown_anew_since "$mark" main="$main" box="$box"
    wait_until "$what: the About box did not come back with the keyboard focus" 30 focused "$about"
    echo "kwin-check: $what took the About box away and activated the main window; the box came" \
        "back, the main window's child, with the keyboard focus"
    xdotool mousemove 799 599
done

close_box_and_exit "$about"
