#!/usr/bin/env bash
# The real program natively on Wayland, under weston's headless backend: the window is drawn at
# its designed size with the application id of its menu entry and asks for that size as its
# smallest and largest, Tab and Alt+Down open the calendar popup beside the first date field,
# Escape closes it. Whatever the title bar (the toolkit's own here) or weston's keys ask of a
# window, the program lives on: the main window takes back maximize (its button and
# Super+Shift+M) and full screen (Super+Shift+F), is shown anew and drawn as before; the About
# box and a stop box take back maximize, minimize and full screen the same way, shown anew as
# children of the main window (set_parent), above it with the keyboard focus; a maximize of
# the main window with the About box open shows both anew, the box above its new parent with
# the focus; the help window, the main window's child, takes back full screen. A double click
# on the title bar changes nothing, and Controls, Exit ends the program with exit code 0.
# Weston reports where it placed each surface (its scene graph, with --debug) and what each
# client asked and was told (its protocol stream), and its screenshots show what was drawn
# there. Every step waits for the state it needs (a request, the keyboard focus and a frame
# drawn after it, a shot that matches), with a deadline, never for a guessed time.
# The headless backend has no input devices: scripts/weston-input.c, a weston module that the
# build makes with the tests, adds a seat whose keys and clicks reach the program through the compositor as a
# user's do. TALLIX_KEEP names a folder where a failing run leaves its logs and shots.
# TALLIX_BUILD_DIR names the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
check_name=wayland-check
. scripts/check-lib.sh
program=$check_build/app/tallix-computer
module=$(realpath -m "$check_build/scripts/weston-input.so")
[ -x "$program" ] || fail "$program is not built"
need_tools weston weston-screenshooter weston-debug convert compare identify
[ -f "$module" ] || fail "$check_build/scripts/weston-input.so is not built: the build makes it with" \
    "the tests where libweston-10-dev is installed (scripts/setup.sh installs it)"
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
    || fail "the toolkit's Wayland plugin is missing (qt6-wayland)"
keep_desktop_out
weston_pid=

# A plain background, no panel and no on-screen keyboard: only the program draws.
cat >"$work/weston.ini" <<EOF
[core]
idle-time=0

[shell]
background-color=0xff204060
panel-position=none
locking=false
startup-animation=none
animation=none
close-animation=none
focus-animation=none

[input-method]
path=
EOF

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/shots"
mkfifo "$work/input"
socket=tallix-wayland-$$
TALLIX_WESTON_INPUT=$work/input weston --config="$work/weston.ini" \
    --backend=headless-backend.so --use-pixman --width=1024 --height=768 --socket="$socket" \
    --debug --modules="$module" >"$work/weston.log" 2>&1 &
weston_pid=$!
server_pid=$weston_pid server_name=weston server_log=$work/weston.log
track "$weston_pid"
exec {input}<>"$work/input"
weston_listens() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
wait_until "weston did not start: $(cat "$work/weston.log")" 60 weston_listens

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY
# The protocol as weston sees it, from before the program connects: another client's requests
# show once the stream is on.
weston-debug proto >"$work/proto.log" 2>&1 &
track $!
stream_on() {
    timeout 10 weston-debug -l >/dev/null 2>&1 || true
    [ -s "$work/proto.log" ]
}
wait_until "no protocol stream from weston" 60 stream_on
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
track "$app_pid"
trace=$work/proto.log
trace_sent='rq '

scene() {
    timeout 10 weston-debug scene-graph 2>/dev/null
}
# "x1 y1 x2 y2" of the first view whose line matches, then of its opaque region.
view_rect() {
    scene | awk -v pattern="$1" -v field="$2" '
        index($0, pattern) { found = 1; next }
        found && $1 == field { gsub(/->/, " "); gsub(/[^0-9 ]/, " "); $1 = $1; print; exit }
        found && /View [0-9]+ / { exit }'
}
# Waits until a view whose line matches appears; its place.
wait_for() {
    local what=$1 pattern=$2 seconds=$3
    view_shown() {
        rect=$(view_rect "$pattern" position:)
        [ -n "$rect" ]
    }
    wait_until "$what did not appear: $(tail -n 20 "$work/app.log")" "$seconds" view_shown
    echo "$rect"
}
# Takes a screenshot into $work/NAME.png (weston-screenshooter writes into its folder), and
# where the pointer's image lies into $work/NAME.cursor.
shot() {
    rm -f "$work"/shots/*.png
    (cd "$work/shots" && timeout 10 weston-screenshooter >/dev/null 2>&1) || fail "weston-screenshooter"
    mv "$work"/shots/*.png "$work/$1.png" || fail "no screenshot"
    view_rect "role wl_pointer-cursor" position: >"$work/$1.cursor"
}
send() {
    local line
    for line in "$@"; do
        echo "$line" >&"$input"
        sleep 0.05
    done
}
# Where the pointer's image lay in the shot NAME, moved by DX DY: "x1 y1 x2 y2", or nothing.
pointer_in() {
    local x1 y1 x2 y2
    read -r x1 y1 x2 y2 <"$work/$1.cursor" 2>/dev/null || return 0
    [ -n "${y2:-}" ] && echo "$((x1 - ${2:-0})) $((y1 - ${3:-0})) $((x2 - ${2:-0})) $((y2 - ${3:-0}))"
}
# The bounding box of everything drawn in the shot NAME but the pointer: what differs from the
# top left pixel, the background's colour (the centred window never covers it).
drawn_box() {
    img_drawn_box "$work/$1.png" "$(pointer_in "$1")"
}
# The number of pixels in x1 y1 x2 y2 of the shot FIRST that differ from those of the shot
# SECOND moved by dx dy, where the pointer lies in neither. The title bar's rounded corners,
# which show what lies beneath, are left out.
differing() {
    local first=$1 second=$2 x1=$3 y1=$4 x2=$5 y2=$6 dx=$7 dy=$8
    img_diff_count "$work/$first.png" "$work/$second.png" "$x1" "$y1" "$x2" "$y2" "$dx" "$dy" \
        "$(pointer_in "$first")" "$(pointer_in "$second" "$dx" "$dy")" \
        "$x1 $y1 $((x1 + 3)) $((y1 + 3))" "$((x2 - 3)) $y1 $x2 $((y1 + 3))" \
        "$x1 $((y2 - 3)) $((x1 + 3)) $y2" "$((x2 - 3)) $((y2 - 3)) $x2 $y2"
}
# The surface ID of the view titled so, as in the protocol's wl_surface@ID.
surface_of() {
    scene | sed -n "s/.*role xdg_toplevel, PID [0-9]*, surface ID \([0-9]*\), top-level window '$1' of.*/\1/p" \
        | head -n 1
}
no_fading() {
    ! scene | grep "role xdg_toplevel, PID 0," >/dev/null
}
has_view() {
    [ -n "$(surface_of "$1")" ]
}
# The title of the topmost toplevel view.
topmost() {
    scene | sed -n "s/.*role xdg_toplevel, PID [0-9]*, surface ID [0-9]*, top-level window '\(.*\)' of .*/\1/p" \
        | head -n 1
}
# Whether the surface has the keyboard focus and has drawn a frame since it got it (its active
# title bar, its focus frame).
focused_and_drawn() {
    local surface=$1 entered
    entered=$(grep -n "ev wl_keyboard@[0-9]*\.enter(" "$work/proto.log" | tail -n 1)
    why="the keyboard entered last: ${entered#*ev }"
    [[ "$entered" == *"wl_surface@$surface,"* ]] || return 1
    tail -n +"${entered%%:*}" "$work/proto.log" | grep "rq wl_surface@$surface\.commit()" >/dev/null
}
# The pointer where no window lies, so that it touches nothing in the shots.
park_pointer() {
    local rects corner x y inside
    rects=$(scene | awk '/role xdg_toplevel/ { getline; gsub(/->/, " "); gsub(/[^0-9 ]/, " "); $1 = $1; print }')
    for corner in "4 4" "1019 4" "4 763" "1019 763"; do
        read -r x y <<<"$corner"
        inside=$(awk -v x="$x" -v y="$y" '$1 <= x && x < $3 && $2 <= y && y < $4 { print }' <<<"$rects")
        if [ -z "$inside" ]; then
            send "motion $x $y"
            return
        fi
    done
    fail "no corner of the screen is free of windows"
}
# A shot of the window titled TITLE once it has the focus and has drawn what goes with it, and
# two shots running agree on it: NAME.png, and its place in rect.
steady_shot() {
    local name=$1 title=$2 surface
    wait_until "'$title' did not appear" 30 has_view "$title"
    surface=$(surface_of "$title")
    wait_until "'$title' did not get the keyboard focus, or drew nothing after it" 30 \
        focused_and_drawn "$surface"
    read -r rx1 ry1 rx2 ry2 < <(view_rect "top-level window '$title'" position:)
    shot "$name"
    wait_until "'$title' did not come to rest on the screen" 30 agrees_with_new_shot "$name"
}
agrees_with_new_shot() {
    shot "$1.next"
    local differing
    differing=$(differing "$1" "$1.next" "$rx1" "$ry1" "$rx2" "$ry2" 0 0)
    mv "$work/$1.next.png" "$work/$1.png"
    mv "$work/$1.next.cursor" "$work/$1.cursor"
    [ "$differing" -eq 0 ]
}
# Whether the window titled TITLE is drawn in a new shot NAME.png as in REFERENCE.png, where it
# lay at the place given, now at its place in the scene.
drawn_like() {
    local name=$1 title=$2 reference=$3 x1 y1 x2 y2 differing
    read -r x1 y1 x2 y2 < <(view_rect "top-level window '$title'" position:)
    [ -n "${y2:-}" ] || return 1
    [ "$((x2 - x1)) x $((y2 - y1))" = "$((ref_x2 - ref_x1)) x $((ref_y2 - ref_y1))" ] || return 1
    shot "$name"
    differing=$(differing "$reference" "$name" \
        "$ref_x1" "$ref_y1" "$ref_x2" "$ref_y2" "$((x1 - ref_x1))" "$((y1 - ref_y1))")
    why="$differing pixels are drawn otherwise"
    [ "$differing" -eq 0 ]
}
# Checks that the window titled TITLE, drawn at x1 y1 x2 y2 in REFERENCE.png, is back on top
# with the keyboard focus, as large and drawn as there.
back_as_before() {
    local what=$1 title=$2 reference=$3 surface
    ref_x1=$4 ref_y1=$5 ref_x2=$6 ref_y2=$7
    wait_until "$what: '$title' did not appear again" 30 has_view "$title"
    surface=$(surface_of "$title")
    wait_until "$what: '$title' did not get the keyboard focus back" 30 focused_and_drawn "$surface"
    [ "$(topmost)" = "$title" ] || fail "$what: '$(topmost)' lies above '$title'"
    # A window that went away fades out under a view of its own for a moment.
    wait_until "$what: a window that went away is still on the screen" 30 no_fading
    park_pointer
    wait_until "$what: '$title' is not drawn as before" 30 drawn_like "$what" "$title" "$reference"
}
# The places of the title bar's buttons, that the toolkit draws: 18 pixels square, 6 from the
# top; their centres 18 (close), 40 (maximize) and 63 (minimize) pixels left of the right edge.
click_title_button() {
    local title=$1 offset=$2 x1 y1 x2 y2
    read -r x1 y1 x2 y2 < <(view_rect "top-level window '$title'" position:)
    send "motion $((x2 - offset)) $((y1 + 15))" "button 272 1" "button 272 0"
}
super_shift() {
    send "key 125 1" "key 42 1" "key $1 1" "key $1 0" "key 42 0" "key 125 0"
}
# Each request that weston's title bar buttons and keys make of the window titled TITLE, a box
# that belongs to the main window: maximize (the button), minimize (the button) and full screen
# (Super+Shift+F). Each time the box takes the state back and is shown anew, the main window
# still its parent, on top with the keyboard focus, as large and as drawn as before.
box_requests() {
    local title=$1 request box main mark
    for request in maximize minimize fullscreen; do
        steady_shot "$2-before-$request" "$title"
        box=$(toplevel_titled "$title")
        main=$(toplevel_titled "Tallix Computer")
        mark=$(wc -l <"$work/proto.log")
        case $request in
        maximize)
            click_title_button "$title" 40
            expected="box.set_maximized() box.unset_maximized() box.destroy() new.set_parent(main)"
            ;;
        minimize)
            click_title_button "$title" 63
            expected="box.set_minimized() box.destroy() new.set_parent(main)"
            ;;
        fullscreen)
            super_shift 33
            expected="box.unset_fullscreen() box.destroy() new.set_parent(main)"
            ;;
        esac
        wait_until "$request: '$title'" \
            30 asked_is "$mark" box="$box" main="$main"
        back_as_before "$request" "$title" "$2-before-$request" "$rx1" "$ry1" "$rx2" "$ry2"
        echo "wayland-check: '$title': $request taken back, shown anew above the main window" \
            "as its child, with the focus, $((rx2 - rx1)) x $((ry2 - ry1)), drawn as before"
    done
}
# Opens an item of the Help menu: Enter the first one, Up Enter the last.
help_menu() {
    send "key 56 1" "key 35 1" "key 35 0" "key 56 0"
    wait_for "the Help menu" "role xdg_popup" 30 >/dev/null
    send "$@"
}
# The window and its content, where weston placed them.
read -r wx1 wy1 wx2 wy2 < <(wait_for "the window" "top-level window 'Tallix Computer'" 30)
scene | grep -q "top-level window 'Tallix Computer' of org.example.TallixComputer," \
    || fail "the window's application id is not the menu entry's org.example.TallixComputer"
read -r cx1 cy1 cx2 cy2 < <(view_rect "top-level window 'Tallix Computer'" "[opaque:")
[ -n "${cy2:-}" ] || fail "no opaque content area in the scene graph"
width=$((cx2 - cx1))
height=$((cy2 - cy1))
menu=$((height - 310))
[ "$width" -eq 434 ] || fail "content width is $width, not 434"
[ "$menu" -gt 0 ] && [ "$menu" -le 40 ] || fail "content height is $height, not 310 plus the menu bar"
# Fixed in size, as the design wants: a compositor that draws the title bar offers no maximize
# for a window whose smallest and largest sizes are one. (The toolkit's own title bar, drawn
# where the compositor draws none, as here, shows a maximize button whatever the flags in
# Qt 6.4.)
toplevel=$(sed -n "s/.*rq \(xdg_toplevel@[0-9]*\)\.set_app_id(\"org.example.TallixComputer\").*/\1/p" \
    "$work/proto.log" | tail -n 1)
[ -n "$toplevel" ] || fail "no toplevel with the application id org.example.TallixComputer"
for request in set_min_size set_max_size; do
    asked=$(sed -n "s/.*rq $toplevel\.$request(\([0-9]*\), \([0-9]*\)).*/\1 x \2/p" \
        "$work/proto.log" | tail -n 1)
    [ "$asked" = "$width x $height" ] || fail "the window's $request is '$asked', not $width x $height"
done
steady_shot first "Tallix Computer"
read -r bx1 by1 bx2 by2 < <(drawn_box first)
[ "$bx1 $by1 $bx2 $by2" = "$wx1 $wy1 $wx2 $wy2" ] \
    || fail "drawn at $bx1,$by1-$bx2,$by2, not where the window is: $wx1,$wy1-$wx2,$wy2"
echo "wayland-check: window drawn at $wx1,$wy1 ($((wx2 - wx1)) x $((wy2 - wy1)) with the title bar)," \
    "content $width x $height (client area 434 x 310 under the menu bar), fixed in size"

# Tab from Compute, which has the focus at start, to the first date field; then Alt+Down.
send "key 15 1" "key 15 0" "key 56 1" "key 108 1" "key 108 0" "key 56 0"
read -r px1 py1 px2 py2 < <(wait_for "the calendar popup" "role xdg_popup" 30)
# The field lies at 48, 40 in the client area, 97 x 21 with a 2-pixel frame; the popup's
# corner is one pixel beyond the bottom left of the field's inner area.
expect_x=$((cx1 + 48 + 2 + 1))
expect_y=$((cy1 + menu + 40 + 21 - 2 + 1))
[ "$px1 $py1" = "$expect_x $expect_y" ] \
    || fail "the popup is at $px1,$py1, not beside its field at $expect_x,$expect_y"
[ "$((px2 - px1)) x $((py2 - py1))" = "176 x 140" ] \
    || fail "the popup is $((px2 - px1)) x $((py2 - py1)), not 176 x 140"
# The popup shares the window's grey: its days, names and lines change about a third of the
# pixels under it.
popup_drawn() {
    shot popup
    drawn=$(($(img_diff_count "$work/first.png" "$work/popup.png" "$px1" "$py1" "$px2" "$py2" 0 0) \
        * 100 / ((px2 - px1) * (py2 - py1))))
    why="it changed only $drawn% of the pixels under it"
    [ "$drawn" -ge 25 ]
}
wait_until "the popup was not drawn" 30 popup_drawn
echo "wayland-check: Alt+Down opened the 176 x 140 calendar popup at $px1,$py1, beside its field"

send "key 1 1" "key 1 0"
no_popup() { ! scene | grep "role xdg_popup" >/dev/null; }
wait_until "Escape did not close the popup" 30 no_popup
echo "wayland-check: Escape closed the popup"

# Nothing but the program's windows is drawn in the shot NAME.png: no curtain of a full-screen
# state around them.
only_windows_drawn() {
    local union
    union=$(scene | awk '/role xdg_toplevel/ { getline; gsub(/->/, " "); gsub(/[^0-9 ]/, " ");
        if (!n++ || $1 < x1) x1 = $1; if (n == 1 || $2 < y1) y1 = $2;
        if (n == 1 || $3 > x2) x2 = $3; if (n == 1 || $4 > y2) y2 = $4 }
        END { print x1, y1, x2, y2 }')
    [ "$(drawn_box "$1")" = "$union" ] \
        || fail "$1: something is drawn at $(drawn_box "$1"), beyond the windows at $union"
}

# The toolkit's title bar (drawn here, where the compositor draws none) shows a maximize button
# whatever the window's flags. A press on it asks weston to maximize the window, and weston
# ends a program whose next frame is not of the maximized size: the window takes the state
# back and is shown anew, as large and as drawn as before, where weston places it. Super+Shift+F
# (weston's full-screen key) and Super+Shift+M (its maximize key) are taken back alike.
# Shift+Tab first takes the focus back to Compute, so that no blinking text cursor tells the
# shots apart.
send "key 42 1" "key 15 1" "key 15 0" "key 42 0"
for request in maximize fullscreen maximize-key; do
    steady_shot "before-$request" "Tallix Computer"
    toplevel=$(toplevel_titled "Tallix Computer")
    mark=$(wc -l <"$work/proto.log")
    case $request in
    maximize)
        click_title_button "Tallix Computer" 40
        expected="main.set_maximized() main.unset_maximized() main.destroy()"
        ;;
    fullscreen)
        super_shift 33
        expected="main.unset_fullscreen() main.destroy()"
        ;;
    maximize-key)
        super_shift 50
        expected="main.unset_maximized() main.destroy()"
        ;;
    esac
    wait_until "$request: the window" \
        30 asked_is "$mark" main="$toplevel"
    back_as_before "$request" "Tallix Computer" "before-$request" "$rx1" "$ry1" "$rx2" "$ry2"
    only_windows_drawn "$request"
    toplevel=$(toplevel_titled "Tallix Computer")
    for size in set_min_size set_max_size; do
        asked=$(sed -n "s/.*rq $toplevel\.$size(\([0-9]*\), \([0-9]*\)).*/\1 x \2/p" \
            "$work/proto.log" | tail -n 1)
        [ "$asked" = "$width x $height" ] || fail "shown anew, the window's $size is '$asked', not $width x $height"
    done
    read -r wx1 wy1 wx2 wy2 < <(view_rect "top-level window 'Tallix Computer'" position:)
    echo "wayland-check: main window: $request taken back, shown anew," \
        "$((wx2 - wx1)) x $((wy2 - wy1)) at $wx1,$wy1, drawn as before"
done

# Help, About: the box belongs to the main window (set_parent), is of one size, and takes back
# whatever state its title bar or weston's keys ask.
main=$(toplevel_titled "Tallix Computer")
help_menu "key 103 1" "key 103 0" "key 28 1" "key 28 0"
wait_until "the About box did not appear" 30 has_view "About Tallix Computer 3.1"
box=$(toplevel_titled "About Tallix Computer 3.1")
grep -q "rq $box\.set_parent($main)" "$work/proto.log" || fail "the About box does not have the main window as its parent"
[ "$(sed -n "s/.*rq $box\.set_min_size(\(.*\)).*/\1/p" "$work/proto.log")" \
    = "$(sed -n "s/.*rq $box\.set_max_size(\(.*\)).*/\1/p" "$work/proto.log")" ] \
    || fail "the About box's smallest and largest sizes differ"
box_requests "About Tallix Computer 3.1" about

# A press on the main window's maximize button while the box is open: the main window is
# shown anew, and the box after it, above it, its child still, with the focus. The box is
# first moved (by its title bar) off the main window's buttons.
read -r ax1 ay1 ax2 ay2 < <(view_rect "top-level window 'About Tallix Computer 3.1'" position:)
read -r wx1 wy1 wx2 wy2 < <(view_rect "top-level window 'Tallix Computer'" position:)
box=$(toplevel_titled "About Tallix Computer 3.1")
mark=$(wc -l <"$work/proto.log")
send "motion $((ax1 + 100)) $((ay1 + 15))" "button 272 1"
moving() { tail -n +"$((mark + 1))" "$work/proto.log" | grep "rq $box\.move(" >/dev/null; }
wait_until "the About box's title bar started no move" 30 moving
target_y=$((wy2 + 2))
send "motion $((ax1 + 100)) $((target_y + 15))" "button 272 0"
moved() { [ "$(view_rect "top-level window 'About Tallix Computer 3.1'" position: | cut -d' ' -f2)" = "$target_y" ]; }
wait_until "the About box did not move below the main window" 30 moved
steady_shot about-before-main "About Tallix Computer 3.1"
main=$(toplevel_titled "Tallix Computer")
mark=$(wc -l <"$work/proto.log")
click_title_button "Tallix Computer" 40
expected="main.set_maximized() main.unset_maximized() main.destroy() box.destroy() new.set_parent(new)"
wait_until "the main window's maximize button with the About box open" \
    30 asked_is "$mark" main="$main" box="$box"
box=$(toplevel_titled "About Tallix Computer 3.1")
main=$(toplevel_titled "Tallix Computer")
tail -n +"$((mark + 1))" "$work/proto.log" | grep "rq $box\.set_parent($main)" >/dev/null \
    || fail "the About box shown anew does not have the new main window as its parent"
back_as_before "the main window's maximize with the box open" "About Tallix Computer 3.1" \
    about-before-main "$rx1" "$ry1" "$rx2" "$ry2"
echo "wayland-check: the main window's maximize button with the About box open: both shown anew," \
    "the box above its new parent, with the focus, drawn as before"
# The box's loop runs on: Enter presses OK.
send "key 28 1" "key 28 0"
box_gone() { [ -z "$(surface_of "About Tallix Computer 3.1")" ]; }
wait_until "Enter did not close the About box" 30 box_gone
echo "wayland-check: Enter closed the About box"

# Help, Contents: the help window belongs to the main window and takes back full screen.
wait_until "the main window did not get the focus back" 30 focused_and_drawn "$(surface_of "Tallix Computer")"
help_menu "key 28 1" "key 28 0"
wait_until "the help window did not appear" 30 has_view "Tallix Computer Help: Contents"
grep -q "rq $(toplevel_titled "Tallix Computer Help: Contents")\.set_parent($main)" "$work/proto.log" \
    || fail "the help window does not have the main window as its parent"
steady_shot help-before "Tallix Computer Help: Contents"
box=$(toplevel_titled "Tallix Computer Help: Contents")
mark=$(wc -l <"$work/proto.log")
super_shift 33
expected="box.unset_fullscreen() box.destroy() new.set_parent(main)"
wait_until "full screen: the help window" \
    30 asked_is "$mark" box="$box" main="$main"
back_as_before "full screen" "Tallix Computer Help: Contents" help-before "$rx1" "$ry1" "$rx2" "$ry2"
echo "wayland-check: help window: full screen taken back, shown anew as the main window's child," \
    "$((rx2 - rx1)) x $((ry2 - ry1)), drawn as before"
# Its close button closes it.
click_title_button "Tallix Computer Help: Contents" 18
help_gone() { [ -z "$(surface_of "Tallix Computer Help: Contents")" ]; }
wait_until "the help window's close button did not close it" 30 help_gone

wait_until "the main window did not get the focus back" 30 focused_and_drawn "$(surface_of "Tallix Computer")"
# A double click on the title bar only starts a move in the toolkit's title bar, which ends
# with the button, the pointer still. Tab then moves the focus: once the window has drawn that,
# it has handled the clicks before it.
steady_shot before "Tallix Computer"
mark=$(wc -l <"$work/proto.log")
send "motion $((wx1 + 100)) $((wy1 + 15))" "button 272 1" "button 272 0" "button 272 1" "button 272 0"
send "key 42 1" "key 15 1" "key 15 0" "key 42 0"
surface=$(surface_of "Tallix Computer")
drawn_after_key() {
    local key
    key=$(tail -n +"$((mark + 1))" "$work/proto.log" | grep -n "ev wl_keyboard@[0-9]*\.key(" | head -n 1)
    [ -n "$key" ] && tail -n +"$((mark + ${key%%:*}))" "$work/proto.log" | grep "rq wl_surface@$surface\.commit()" >/dev/null
}
wait_until "the window drew nothing after Shift+Tab" 30 drawn_after_key
asked=$(asked_since "$mark" main="$(toplevel_titled "Tallix Computer")")
[ -z "$asked" ] || fail "a double click on the title bar asked: $asked"
send "key 15 1" "key 15 0"
# The title bar's moves let weston keep the button releases from the program, which then takes
# the button as still held (and Alt+H opens no menu): a click on a bare part of the client area
# (design 180, 290, left of the results) gives it the release, as a user's next click does.
read -r ox1 oy1 ox2 oy2 < <(view_rect "top-level window 'Tallix Computer'" "[opaque:")
send "motion $((ox1 + 180)) $((oy1 + menu + 290))" "button 272 1" "button 272 0"
back_as_before "after a double click on the title bar" "Tallix Computer" before "$rx1" "$ry1" "$rx2" "$ry2"
echo "wayland-check: a double click on the title bar left the window as it was"

# A stop box: a date that cannot be read (13 typed over the month of the first date field),
# then Controls, Compute. It belongs to the main window and takes back every state as the About
# box does; Enter closes it.
wait_until "the main window did not get the focus back" 30 focused_and_drawn "$(surface_of "Tallix Computer")"
send "key 15 1" "key 15 0" "key 2 1" "key 2 0" "key 4 1" "key 4 0"
send "key 56 1" "key 46 1" "key 46 0" "key 56 0"
wait_for "the Controls menu" "role xdg_popup" 30 >/dev/null
send "key 28 1" "key 28 0"
wait_until "no stop box appeared" 30 has_view "Tallix Computer 3.1"
grep -q "rq $(toplevel_titled "Tallix Computer 3.1")\.set_parent($main)" "$work/proto.log" \
    || fail "the stop box does not have the main window as its parent"
box_requests "Tallix Computer 3.1" stop
send "key 28 1" "key 28 0"
stop_gone() { [ -z "$(surface_of "Tallix Computer 3.1")" ]; }
wait_until "Enter did not close the stop box" 30 stop_gone
echo "wayland-check: Enter closed the stop box"

# Controls, Exit by its access letters.
wait_until "the main window did not get the focus back" 30 focused_and_drawn "$(surface_of "Tallix Computer")"
send "key 56 1" "key 46 1" "key 46 0" "key 56 0"
# The menu is a popup of its own: E goes to it once it is there, not after a guessed pause.
wait_for "the Controls menu" "role xdg_popup" 30 >/dev/null
send "key 18 1" "key 18 0"
timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the program did not end after Controls, Exit"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit code $status: $(tail -n 40 "$work/app.log")"
echo "wayland-check: Controls, Exit ended the program with exit code 0"
