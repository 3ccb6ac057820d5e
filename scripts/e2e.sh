#!/usr/bin/env bash
# End-to-end check of the real program under Xvfb and the openbox window manager: without a
# display it says so and exits 1; its window appears with the title "Tallix Computer", the
# designed client size and the class that the desktop entry names; a click on Compute, quick or
# held, shows the stop box for a date that cannot be read, in the end-of-cycle field or the date
# of rank, and the focus then comes back to that field; a full-screen request is taken back by
# the main window, the About box, the help window and a stop box; Controls, Exit ends it with
# exit code 0; the What If box opens centred on the main window and takes back full screen; and
# at a scale factor of 2 the help window fits the screen from its first opening
# on.
# TALLIX_BUILD_DIR names the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
check_name=e2e
. scripts/check-lib.sh
program=$check_build/app/tallix-computer
[ -x "$program" ] || fail "$program is not built"
need_tools Xvfb openbox icewm wmctrl xdotool xwininfo xprop
keep_desktop_out
wm_pid=

# A display that does not exist: one line on standard error and exit code 1, not an abort.
status=0
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE DISPLAY=:999 "$program" >"$work/nodisplay.log" 2>&1 \
    || status=$?
message=$(cat "$work/nodisplay.log")
[ "$status" -eq 1 ] && [ "$message" = "tallix-computer: cannot open the display ':999'" ] \
    || fail "without a display: exit code $status, '$message'"
echo "e2e: without a display: '$message', exit code 1"

start_xvfb
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# A bare X server has no session bus; without this the toolkit tries to start one.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# A window manager, as on a desktop: it reparents, decorates and focuses the windows, so clicks
# and focus changes take the paths they take for a user. Its own configuration folder keeps the
# user's settings out; it is ready once it names its check window on the root window.
wm_named() {
    local check
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    [[ $check == *"window id # 0x"* ]] || return 1
    # The check window names the manager once it has taken over the screen.
    xprop -id "${check##* }" -notype _NET_WM_NAME 2>/dev/null | grep -q "\"$1"
}
start_wm() {
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 &
    wm_pid=$!
    track "$wm_pid"
    wm_alive() {
        kill -0 "$wm_pid" 2>/dev/null || fail "$name ended: $(cat "$work/$name.log")"
        wm_named "$name"
    }
    wait_until "$name did not take over the screen: $(cat "$work/$name.log")" 30 wm_alive
    echo "e2e: $name manages the screen"
}
start_wm Openbox openbox --sm-disable

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
track "$app_pid"

window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Tallix Computer$' | head -n 1) \
    || fail "no window appeared: $(cat "$work/app.log")"

title=$(xdotool getwindowname "$window")
[ "$title" = "Tallix Computer" ] || fail "title is '$title'"

# The X window holds the menu bar above the 434 x 310 client area, at 96 dots per inch.
info=$(xwininfo -id "$window")
width=$(sed -n 's/^ *Width: *//p' <<<"$info")
height=$(sed -n 's/^ *Height: *//p' <<<"$info")
[ "$width" = 434 ] || fail "client width is $width, not 434"
[ "$height" -gt 310 ] && [ "$height" -le 350 ] || fail "client height is $height, not 310 plus the menu bar"
echo "e2e: window '$title', ${width} x ${height} (client area 434 x 310 under the menu bar)"

# The class that the desktop entry's StartupWMClass names, and the task bar's name.
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "tallix-computer", "tallix-computer"' ] || fail "$class"
icon_name=$(xprop -id "$window" _NET_WM_ICON_NAME)
[ "$icon_name" = '_NET_WM_ICON_NAME(UTF8_STRING) = "Tallix Computer 3.1"' ] || fail "$icon_name"
echo "e2e: ${class}; task-bar name 'Tallix Computer 3.1'"

# A date that cannot be read keeps the focus in its field: a quick click and a click held
# 150 ms on Compute show the stop box, captioned with the title; once Return has closed it the
# focus is back in the field, where Alt+Down opens the field's own calendar beside it (with the
# focus on Compute it would open nothing).
menu_height=$((height - 310))
window_y=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left Y: *//p')

wait_for_stop_box() {
    # The main window matches too, by its task-bar name.
    box=
    for _ in $(seq 100); do
        box=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Tallix Computer 3\.1$' | grep -vx "$window" | head -n 1) && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no stop box after $1: $(cat "$work/app.log")"
    xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers Return
    timeout 30 bash -c "while xwininfo -id $box 2>/dev/null | grep -q IsViewable; do sleep 0.1; done" \
        || fail "the stop box did not close after $1"
}

# The calendar popup that Alt+Down opened in a field: an override-redirect window of the
# program on the screen (the toolkit keeps a window of its own off it, at -100, -100).
calendar_popup() {
    calendar_shown() {
        popup=$(xdotool search --onlyvisible --pid "$app_pid" --name '' 2>/dev/null | while read -r id; do
            [ "$id" = "$window" ] && continue
            # (icewm marks its frames with the program's process too.)
            xwininfo -id "$id" | grep -q 'Override Redirect State: yes' \
                && ! xwininfo -id "$id" | grep -q 'Absolute upper-left X: *-' \
                && xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"tallix-computer"' && echo "$id"
        done | head -n 1)
        [ -n "$popup" ]
    }
    local deadline=$((SECONDS + 30))
    until calendar_shown; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
    echo "$popup"
}

# The field at designed top $1 has the focus: its calendar opens just under it.
expect_focus_in_field() {
    local top=$1 what=$2 popup= popup_y
    timeout 30 bash -c "until xdotool getactivewindow 2>/dev/null | grep -qx $window; do sleep 0.1; done" \
        || fail "the main window was not active again after $what"
    xdotool key --clearmodifiers alt+Down
    popup=$(calendar_popup) || fail "after $what the focus is not in the field (Alt+Down opened no calendar)"
    popup_y=$(xwininfo -id "$popup" | sed -n 's/^ *Absolute upper-left Y: *//p')
    local field_y=$((window_y + menu_height + top))
    [ "$popup_y" -ge "$field_y" ] && [ "$popup_y" -lt $((field_y + 40)) ] \
        || fail "after $what the calendar opened at y $popup_y, not beside the field at y $field_y"
    xdotool key --clearmodifiers Escape
    timeout 30 bash -c "while xwininfo -id $popup 2>/dev/null | grep -q IsViewable; do sleep 0.1; done" \
        || fail "the calendar did not close"
}

click_compute() {
    xdotool mousemove --window "$window" $((69 + 37)) $((menu_height + 274 + 11))
    xdotool mousedown 1
    sleep "$1"
    xdotool mouseup 1
}

# Tab from Compute, which has the focus at start, reaches the end-of-cycle field; Tab twice
# more the date of rank.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers Tab
xdotool type --delay 20 '13/45/2000'
for hold in 0 0.15; do
    click_compute "$hold"
    wait_for_stop_box "a click held ${hold} s"
    expect_focus_in_field 40 "a click held ${hold} s"
    echo "e2e: a click held ${hold} s on Compute showed the stop box; the focus came back to the field"
done
# The end of cycle mended (its month part is selected), then the same for the date of rank.
xdotool key --clearmodifiers 0 5 slash 0 1 Tab Tab
xdotool type --delay 20 '13/45/2000'
click_compute 0
wait_for_stop_box "a click with the date of rank wrong"
expect_focus_in_field 120 "a click with the date of rank wrong"
echo "e2e: the same for the date of rank"

# Full screen, asked of openbox as a pager or wmctrl asks it (openbox grants it: the window at
# 0,0 without its frame), is taken back by every window of the program: the main window, the
# About box, a stop box and the help window keep their place, size and frame. openbox handles
# requests in order: once it has set a later "above" request, it has set full screen before,
# and the window is found back as it was only once the program has taken that back.
frame_of() {
    local info
    info=$(xwininfo -id "$1")
    echo "$(sed -n 's/^ *Width: *//p' <<<"$info") x $(sed -n 's/^ *Height: *//p' <<<"$info") at" \
        "$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info"), $(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info");" \
        "$(xprop -id "$1" -notype _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')"
}
taken_back() {
    local state
    state=$(xprop -id "$1" -notype _NET_WM_STATE 2>/dev/null)
    [[ $state == *_NET_WM_STATE_ABOVE* && $state != *_NET_WM_STATE_FULLSCREEN* ]] \
        && [ "$(frame_of "$1")" = "$2" ]
}
fullscreen_taken_back() {
    local id=$1 what=$2 before
    xdotool windowfocus --sync "$id"
    before=$(frame_of "$id")
    wmctrl -i -r "$id" -b add,fullscreen
    wmctrl -i -r "$id" -b add,above
    for _ in $(seq 300); do
        taken_back "$id" "$before" && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/app.log")"
        sleep 0.1
    done
    taken_back "$id" "$before" \
        || fail "$what: full screen was not taken back: $(xprop -id "$id" -notype _NET_WM_STATE), $(frame_of "$id"), not $before"
    wmctrl -i -r "$id" -b remove,above
    echo "e2e: $what: full screen taken back, $before"
}
# The newest window of the program named so.
window_named() {
    local found=
    for _ in $(seq 300); do
        found=$(xdotool search --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null | grep -vx "$window" | tail -n 1) && break
        sleep 0.1
    done
    [ -n "$found" ] || fail "no window named '$1' appeared: $(cat "$work/app.log")"
    echo "$found"
}
window_closed() {
    timeout 30 bash -c "while xwininfo -id $1 2>/dev/null | grep -q IsViewable; do sleep 0.1; done" \
        || fail "$2 did not close"
}
# Opens a menu of the main window by its access letter, as a user types it: the open menu is a
# window of its own, named after the program.
open_menu() {
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers "alt+$1"
    timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^tallix-computer$' >/dev/null \
        || fail "${wm:+$wm: }the menu of Alt+$1 did not open"
}
fullscreen_taken_back "$window" "main window"
open_menu h
xdotool key Up Return
about=$(window_named '^About Tallix Computer 3\.1$')
# It opens centred on the main window: exactly, or, when openbox has not yet told the box's
# frame at its first showing, higher by up to the height of its title bar.
centre() {
    local info
    info=$(xwininfo -id "$1")
    echo "$(($(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info") + $(sed -n 's/^ *Width: *//p' <<<"$info") / 2))" \
        "$(($(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info") + $(sed -n 's/^ *Height: *//p' <<<"$info") / 2))"
}
opened_centred() {
    local mx my ax ay title_bar
    read -r mx my < <(centre "$window")
    read -r ax ay < <(centre "$1")
    title_bar=$(xprop -id "$window" -notype _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | cut -d, -f3 | tr -d ' ')
    [ $((ax - mx)) -ge -1 ] && [ $((ax - mx)) -le 1 ] && [ $((my - ay)) -ge -1 ] && [ $((my - ay)) -le "$title_bar" ] \
        || fail "the $2's centre $ax, $ay is not the main window's $mx, $my"
    echo "e2e: the $2 opened centred on the main window, at $ax, $ay"
}
opened_centred "$about" "About box"
fullscreen_taken_back "$about" "About box"
xdotool key --clearmodifiers Return
window_closed "$about" "the About box"
open_menu h
xdotool key Return
help=$(window_named '^Tallix Computer Help: ')
fullscreen_taken_back "$help" "help window"
xdotool windowclose "$help"
open_menu c
# Compute with the end of cycle's month typed over as 13.
xdotool key Escape
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers Tab 1 3
open_menu c
xdotool key Return
stop=$(window_named '^Tallix Computer 3\.1$')
fullscreen_taken_back "$stop" "stop box"
xdotool key --clearmodifiers Return
window_closed "$stop" "the stop box"

# Controls, Exit by its access letters, as a user types them.
open_menu c
xdotool key e
program_ends_cleanly "Controls, Exit"

# The What If box, after a Compute of the designed defaults (Space on Compute, which has the
# focus at start), opens centred on the main window as the About box does and takes back full
# screen.
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Tallix Computer$' | head -n 1) \
    || fail "no window appeared for the What If box: $(cat "$work/app.log")"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers space ctrl+i
what_if=$(window_named '^What If$')
opened_centred "$what_if" "What If box"
fullscreen_taken_back "$what_if" "What If box"
xdotool key --clearmodifiers Escape
window_closed "$what_if" "the What If box"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

# At a scale factor of 2 the screen offers 512 x 384 window pixels, less than the help window's
# usual size: its first opening, before the window manager has told its frame, fits the screen
# with that frame, as later ones do.
QT_SCALE_FACTOR=2 "$program" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Tallix Computer$' | head -n 1) \
    || fail "no window appeared at a scale factor of 2: $(cat "$work/app.log")"
screen_width=$(xwininfo -root | sed -n 's/^ *Width: *//p')
screen=$(xwininfo -root | sed -n 's/^ *Height: *//p')
help_fits() {
    local info extents left right top bottom x y w h
    info=$(xwininfo -id "$1")
    extents=$(xprop -id "$1" -notype _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    [ -n "$extents" ] || return 1
    read -r left right top bottom <<<"$extents"
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    help_frame="$((w + left + right)) x $((h + top + bottom)) at $((x - left)), $((y - top))"
    [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$screen_width" ] \
        && [ $((y + h + bottom)) -le "$screen" ]
}
for opening in first second; do
    open_menu h
    xdotool key Return
    help=
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$app_pid" --name 'Help' 2>/dev/null); do
            [[ $(xdotool getwindowname "$id") == "Tallix Computer Help: "* ]] && help=$id
        done
        [ -n "$help" ] && break
        sleep 0.1
    done
    [ -n "$help" ] \
        || fail "Help, Contents opened no help window"
    help_frame=
    for _ in $(seq 100); do
        help_fits "$help" && break
        sleep 0.1
    done
    help_fits "$help" || fail "the help window's $opening opening, $help_frame, does not fit the screen of $screen_width x $screen"
    echo "e2e: the help window's $opening opening at a scale factor of 2 fits the screen: $help_frame"
    # Closed as its title bar's close button asks.
    wmctrl -i -c "$help"
    timeout 30 bash -c "while xwininfo -id $help 2>/dev/null | grep -q IsViewable; do sleep 0.1; done" \
        || fail "the help window did not close"
done
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

# Places and sizes under two window managers, openbox and icewm, with a new program each time:
# the About box comes back where it was at each showing; the main window, the About box and a
# stop box, each of one size, take that size back when a tool resizes them (xdotool windowsize,
# wmctrl -e), which icewm lets it do; and the calendar popup closes when the window manager
# moves its field's window (wmctrl -e), where it would be left behind, away from its field.
size_of() {
    xwininfo -id "$1" | sed -n 's/^ *Width: *//p; s/^ *Height: *//p' | paste -sd x
}
place_of() {
    xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: *//p; s/^ *Absolute upper-left Y: *//p' | paste -sd ,
}
# The window, resized by TOOL, is back at its size.
size_taken_back() {
    local id=$1 what=$2 tool=$3 designed
    designed=$(size_of "$id")
    case $tool in
    xdotool) xdotool windowsize "$id" 900 700 ;;
    wmctrl) wmctrl -i -r "$id" -e 0,-1,-1,900,700 ;;
    esac
    # The manager answers in order: once it has set a later property, it has handled the
    # resize, and the program has been told.
    xdotool set_window --name "$(xdotool getwindowname "$id")" "$id" 2>/dev/null || true
    at_size() { why="$(size_of "$id")"; [ "$(size_of "$id")" = "$designed" ]; }
    wait_until "$what: resized by $tool, it did not take its size $designed back" 30 at_size
    echo "e2e: $wm: $what, resized to 900 x 700 by $tool, is $designed again, at $(place_of "$id")"
}
places_and_sizes() {
    wm=$1
    "$program" >"$work/app.log" 2>&1 &
    app_pid=$!
    track "$app_pid"
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Tallix Computer$' | head -n 1) \
        || fail "$wm: no window appeared: $(cat "$work/app.log")"
    local showing about last= place places=
    for showing in 1 2 3; do
        open_menu h
        xdotool key Up Return
        about=$(window_named '^About Tallix Computer 3\.1$')
        framed() { xprop -id "$about" -notype _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
        wait_until "$wm: the About box was not framed" 30 framed
        place=$(place_of "$about")
        [ -z "$last" ] || [ "$place" = "$last" ] \
            || fail "$wm: the About box's showing $showing is at $place, not at $last where it was last"
        places+=" $place"
        # Resized, the box may be moved by the manager to fit the screen, and then stays there.
        [ "$showing" = 2 ] && size_taken_back "$about" "the About box" xdotool
        last=$(place_of "$about")
        xdotool key --clearmodifiers Return
        window_closed "$about" "the About box"
    done
    echo "e2e: $wm: the About box came back where it was last at each showing:$places"
    size_taken_back "$window" "the main window" xdotool
    size_taken_back "$window" "the main window" wmctrl
    # A stop box: 13 typed over the end of cycle's month, then Controls, Compute.
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers Tab 1 3
    open_menu c
    xdotool key Return
    stop=$(window_named '^Tallix Computer 3\.1$')
    size_taken_back "$stop" "the stop box" xdotool
    xdotool key --clearmodifiers Return
    window_closed "$stop" "the stop box"
    # The focus is back in the end-of-cycle field: Alt+Down opens its calendar, then the window
    # is moved.
    timeout 30 bash -c "until xdotool getactivewindow 2>/dev/null | grep -qx $window; do sleep 0.1; done" \
        || fail "$wm: the main window was not active again after the stop box"
    xdotool key --clearmodifiers alt+Down
    popup=$(calendar_popup) || fail "$wm: Alt+Down opened no calendar"
    local before
    before=$(place_of "$window")
    wmctrl -i -r "$window" -e 0,100,100,-1,-1
    moved() { [ "$(place_of "$window")" != "$before" ]; }
    wait_until "$wm: the window did not move" 30 moved
    popup_closed() { ! xwininfo -id "$popup" 2>/dev/null | grep -q IsViewable; }
    wait_until "$wm: the calendar popup stayed open when its window moved" 30 popup_closed
    echo "e2e: $wm: the calendar popup closed when its window moved from $before to $(place_of "$window")"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}
places_and_sizes Openbox
kill "$wm_pid"
wait "$wm_pid" 2>/dev/null || true
mkdir -p "$work/icewm"
ICEWM_PRIVCFG=$work/icewm start_wm IceWM icewm
places_and_sizes IceWM
