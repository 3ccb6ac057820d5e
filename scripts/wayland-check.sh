#!/usr/bin/env bash
# The real program natively on Wayland, under weston's headless backend: the window is drawn at
# its designed size with the application id of its menu entry and asks for that size as its
# smallest and largest, Tab and Alt+Down open the calendar popup beside the first date field,
# Escape closes it, a press on the title bar's maximize button and a double click on the title
# bar leave the window as large and as drawn as before, and Controls, Exit ends the program with
# exit code 0. Weston reports where it placed each surface (its scene graph, with --debug) and
# what each client asked (its protocol stream), and its screenshots show what was drawn there.
# The headless backend has no input devices: scripts/weston-input.c, a weston module that the
# build makes with the tests, adds a seat whose keys and clicks reach the program through the
# compositor as a user's do.
# TALLIX_BUILD_DIR names the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TALLIX_BUILD_DIR:-build}
program=$build/app/tallix-computer
module=$(realpath -m "$build/scripts/weston-input.so")
fail() {
    echo "wayland-check: FAIL: $*" >&2
    exit 1
}
[ -x "$program" ] || fail "$program is not built"
for tool in weston weston-screenshooter weston-debug python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
[ -f "$module" ] || fail "$build/scripts/weston-input.so is not built: the build makes it with" \
    "the tests where libweston-10-dev is installed (scripts/setup.sh installs it)"
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
    || fail "the toolkit's Wayland plugin is missing (qt6-wayland)"

work=$(mktemp -d)
weston_pid=
app_pid=
proto_pid=
input=
cleanup() {
    [ -n "$input" ] && exec {input}>&- 2>/dev/null || true
    [ -n "$proto_pid" ] && kill "$proto_pid" 2>/dev/null || true
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
    [ -n "$app_pid" ] && timeout 10 tail --pid="$app_pid" -f /dev/null 2>/dev/null || true
    [ -n "$weston_pid" ] && timeout 10 tail --pid="$weston_pid" -f /dev/null 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A plain background, no panel and no on-screen keyboard: only the program draws. No fades
# either, so that a shot shows the colours drawn whenever it is taken.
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
exec {input}<>"$work/input"
for ((i = 0; i < 200; i++)); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended: $(cat "$work/weston.log")"
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start: $(cat "$work/weston.log")"

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY
# The protocol as weston sees it, from before the program connects: another client's requests
# show once the stream is on.
timeout 120 weston-debug proto >"$work/proto.log" 2>&1 &
proto_pid=$!
for ((i = 0; i < 100; i++)); do
    timeout 10 weston-debug -l >/dev/null 2>&1 || true
    [ -s "$work/proto.log" ] && break
    sleep 0.1
done
[ -s "$work/proto.log" ] || fail "no protocol stream from weston"
"$program" >"$work/app.log" 2>&1 &
app_pid=$!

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
wait_for() {
    local what=$1 pattern=$2 seconds=$3 rect= i
    for ((i = 0; i < seconds * 10; i++)); do
        rect=$(view_rect "$pattern" position:)
        [ -n "$rect" ] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/app.log")"
        sleep 0.1
    done
    [ -n "$rect" ] || fail "$what did not appear: $(cat "$work/app.log")"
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
# Takes shots into NAME until COMMAND (run after each) succeeds or SECONDS have passed: what a
# request or a key changes is on the screen only once the program has drawn it, later on a busy
# machine. Fails as COMMAND does at the end.
shot_until() {
    local name=$1 seconds=$2 end
    shift 2
    end=$((SECONDS + seconds))
    for (( ; ; )); do
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/app.log")"
        shot "$name"
        "$@" && return 0
        [ "$SECONDS" -lt "$end" ] || return 1
    done
}
send() {
    local line
    for line in "$@"; do
        echo "$line" >&"$input"
        sleep 0.05
    done
}
# Pixel figures of a screenshot, from its PNG data (8-bit RGB or RGBA, not interlaced).
pixels() {
    python3 - "$@" <<'EOF'
import struct, sys, zlib

def read_png(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or interlace or colour not in (2, 6):
                sys.exit('unexpected PNG format')
            step = 4 if colour == 6 else 3
        elif kind == b'IDAT':
            idat += body
    raw, stride = zlib.decompress(idat), width * step
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = prev[x]
            c = prev[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([bytes(line[x * step:x * step + 3]) for x in range(width)])
        prev = line
    return rows

def pointer(path):
    # Whether x, y lies on the pointer's image in that shot, which pixel figures leave out.
    try:
        x1, y1, x2, y2 = map(int, open(path[:-4] + '.cursor').read().split())
    except (OSError, ValueError):
        return lambda x, y: False
    return lambda x, y: x1 <= x < x2 and y1 <= y < y2

command = sys.argv[1]
if command == 'bbox':
    # The bounding box of everything that differs from the top left pixel, the background's
    # colour after the compositor's colour handling (the centred window never covers it).
    rows, on_pointer = read_png(sys.argv[2]), pointer(sys.argv[2])
    background = rows[0][0]
    xs, ys = [], []
    for y, row in enumerate(rows):
        hits = [x for x, pixel in enumerate(row) if pixel != background and not on_pointer(x, y)]
        if hits:
            ys.append(y)
            xs += [hits[0], hits[-1]]
    print(min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else print('none')
elif command == 'drawn':
    # What the second shot draws over x1 y1 x2 y2 where the first is plain (its most common
    # colour there): the share, in per cent of the area, of such pixels that differ, and the
    # number of colours in the second shot's area. A surface drawn blank or in one colour shows
    # none of its own drawing there, or one colour.
    first, second = read_png(sys.argv[2]), read_png(sys.argv[3])
    x1, y1, x2, y2 = map(int, sys.argv[4:8])
    area = [(x, y) for y in range(y1, y2) for x in range(x1, x2)]
    counts = {}
    for x, y in area:
        counts[first[y][x]] = counts.get(first[y][x], 0) + 1
    plain = max(counts, key=counts.get)
    drawn = sum(first[y][x] == plain and second[y][x] != plain for x, y in area)
    print(100 * drawn // len(area), len({second[y][x] for x, y in area}))
elif command == 'differing':
    # The number of pixels in x1 y1 x2 y2 of the first shot that differ from those of the
    # second shot moved by dx dy, where the pointer lies in neither.
    first, second = read_png(sys.argv[2]), read_png(sys.argv[3])
    on_first, on_second = pointer(sys.argv[2]), pointer(sys.argv[3])
    x1, y1, x2, y2, dx, dy = map(int, sys.argv[4:10])
    print(sum(first[y][x] != second[y + dy][x + dx] for y in range(y1, y2) for x in range(x1, x2)
              if not on_first(x, y) and not on_second(x + dx, y + dy)))
EOF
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
# The shot's bounding box is the window's place once the program has drawn.
drawn_where_placed() {
    box=$(pixels bbox "$work/$1.png")
    [ "$box" = "$2 $3 $4 $5" ]
}
shot_until first 30 drawn_where_placed first "$wx1" "$wy1" "$wx2" "$wy2" \
    || fail "drawn at '$box', not where the window is: $wx1 $wy1 $wx2 $wy2"
echo "wayland-check: window drawn at $wx1,$wy1 ($((wx2 - wx1)) x $((wy2 - wy1)) with the title bar)," \
    "content $width x $height (client area 434 x 310 under the menu bar), fixed in size"

# Tab from Compute, which has the focus at start, to the first date field; then Alt+Down.
send "key 15 1" "key 15 0" "key 56 1" "key 108 1" "key 108 0" "key 56 0"
read -r px1 py1 px2 py2 < <(wait_for "the calendar popup" "role xdg_popup" 10)
# The field lies at 48, 40 in the client area, 97 x 21 with a 2-pixel frame; the popup's
# corner is one pixel beyond the bottom left of the field's inner area.
expect_x=$((cx1 + 48 + 2 + 1))
expect_y=$((cy1 + menu + 40 + 21 - 2 + 1))
[ "$px1 $py1" = "$expect_x $expect_y" ] \
    || fail "the popup is at $px1,$py1, not beside its field at $expect_x,$expect_y"
[ "$((px2 - px1)) x $((py2 - py1))" = "176 x 140" ] \
    || fail "the popup is $((px2 - px1)) x $((py2 - py1)), not 176 x 140"
# The calendar's own drawing (its grid and texts, some 8% of its area where the window beneath
# is plain) in several colours.
popup_drawn() {
    read -r drawn colours < <(pixels drawn "$work/first.png" "$work/popup.png" "$px1" "$py1" "$px2" "$py2")
    [ "$drawn" -ge 4 ] && [ "$colours" -ge 3 ]
}
shot_until popup 30 popup_drawn \
    || fail "the popup draws in only $drawn% of its area, in $colours colours"
echo "wayland-check: Alt+Down opened the 176 x 140 calendar popup at $px1,$py1, beside its field"

send "key 1 1" "key 1 0"
for ((i = 0; i < 100; i++)); do
    scene | grep -q "role xdg_popup" || break
    sleep 0.1
done
scene | grep -q "role xdg_popup" && fail "Escape did not close the popup"
echo "wayland-check: Escape closed the popup"

# The toolkit's title bar (drawn here, where the compositor draws none) shows a maximize button
# whatever the window's flags. A press on it asks weston to maximize the window, and weston
# ends a program whose next frame is not of the maximized size: the window takes the state
# back and is shown anew, as large and as drawn as before, where weston places it.
# The button's place is the title bar's own: 18 pixels square, 6 from the top, its right edge
# 31 from the window's right. Shift+Tab first takes the focus back to Compute, so that no
# blinking text cursor tells the shots apart, and the pointer rests on the title bar for them.
requests_since() {
    tail -n +"$(($1 + 1))" "$work/proto.log" | sed -n "s/.*rq \(xdg_toplevel@[0-9]*\.[a-z_]*\)(.*/\1/p"
}
# The pointer on the title bar of the window at X, Y.
rest_pointer() {
    send "motion $(($1 + 100)) $(($2 + 15))"
}
# The shot before.png, once Compute has the focus again (its button drawn as in first.png, where
# it has it from the start) and two shots in a row draw the window alike: what the program drew
# once the focus and the pointer moved, not a frame on the way there.
compute_focused_and_steady() {
    local bx=$((cx1 + 69)) by=$((cy1 + menu + 274))
    differing=$(pixels differing "$work/first.png" "$work/before.png" "$bx" "$by" \
        "$((bx + 75))" "$((by + 23))" 0 0)
    [ "$differing" -eq 0 ] || return 1
    if [ -f "$work/before-previous.png" ]; then
        differing=$(pixels differing "$work/before-previous.png" "$work/before.png" \
            "$wx1" "$wy1" "$wx2" "$wy2" 0 0)
    else
        differing=1
    fi
    cp "$work/before.png" "$work/before-previous.png"
    cp "$work/before.cursor" "$work/before-previous.cursor"
    [ "$differing" -eq 0 ]
}
# NAME.png draws the window at x1 y1 x2 y2 as before.png draws it at wx1 wy1 wx2 wy2, and
# nothing else.
drawn_moved() {
    differing=$(pixels differing "$work/before.png" "$work/$1.png" "$wx1" "$wy1" "$wx2" "$wy2" \
        "$((x1 - wx1))" "$((y1 - wy1))")
    box=$(pixels bbox "$work/$1.png")
    [ "$differing" -eq 0 ] && [ "$box" = "$x1 $y1 $x2 $y2" ]
}
# Checks that the window is drawn in NAME.png as in before.png, from the place that weston
# reports; sets wx1 wy1 wx2 wy2 to that place.
drawn_as_before() {
    local what=$1 name=$2 x1 y1 x2 y2 differing box i
    for ((i = 0; i < 50; i++)); do
        # A window that was closed fades out under a view of its own for a moment.
        scene | grep -q "role xdg_toplevel, PID 0," || break
        sleep 0.1
    done
    read -r x1 y1 x2 y2 < <(wait_for "the window $what" "top-level window 'Tallix Computer'" 10)
    [ "$((x2 - x1)) x $((y2 - y1))" = "$((wx2 - wx1)) x $((wy2 - wy1))" ] \
        || fail "$what the window is $((x2 - x1)) x $((y2 - y1)), not $((wx2 - wx1)) x $((wy2 - wy1))"
    rest_pointer "$x1" "$y1"
    if ! shot_until "$name" 30 drawn_moved "$name"; then
        [ "$differing" -eq 0 ] || fail "$what $differing pixels of the window are drawn otherwise"
        fail "$what something is drawn at '$box', not where the window is: $x1 $y1 $x2 $y2"
    fi
    wx1=$x1 wy1=$y1 wx2=$x2 wy2=$y2
}
send "key 42 1" "key 15 1" "key 15 0" "key 42 0"
rest_pointer "$wx1" "$wy1"
shot_until before 30 compute_focused_and_steady \
    || fail "Shift+Tab did not take the focus back to Compute, or the window did not settle"
mark=$(wc -l <"$work/proto.log")
send "motion $((wx2 - 31 - 9)) $((wy1 + 6 + 9))" "button 272 1" "button 272 0"
for ((i = 0; i < 300; i++)); do
    requests_since "$mark" | grep -q "\.set_app_id$" && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/app.log")"
    sleep 0.1
done
asked=$(requests_since "$mark" | grep "\.\(set_maximized\|unset_maximized\|destroy\|set_app_id\)$" \
    | sed "s/^$toplevel\./old /; s/^xdg_toplevel@[0-9]*\./new /" | tr '\n' ' ')
[ "$asked" = "old set_maximized old unset_maximized old destroy new set_app_id " ] \
    || fail "a press on the maximize button asked '${asked% }', not to be maximized, then normal, then shown anew"
toplevel=$(requests_since "$mark" | sed -n 's/\.set_app_id$//p' | tail -n 1)
for request in set_min_size set_max_size; do
    asked=$(sed -n "s/.*rq $toplevel\.$request(\([0-9]*\), \([0-9]*\)).*/\1 x \2/p" \
        "$work/proto.log" | tail -n 1)
    [ "$asked" = "$width x $height" ] || fail "shown anew, the window's $request is '$asked', not $width x $height"
done
drawn_as_before "after a press on the maximize button" maximize
echo "wayland-check: a press on the title bar's maximize button: the window asked to be" \
    "maximized, took it back and was shown anew, $((wx2 - wx1)) x $((wy2 - wy1)) at $wx1,$wy1," \
    "drawn as before"

# A double click on the title bar only starts a move in the toolkit's title bar, which ends
# with the button, the pointer still.
cp "$work/maximize.png" "$work/before.png"
mark=$(wc -l <"$work/proto.log")
send "button 272 1" "button 272 0" "button 272 1" "button 272 0"
drawn_as_before "after a double click on the title bar" double-click

# Controls, Exit by its access letters. The menu is a popup of its own: E goes to it once it is
# there, not after a guessed pause. The program asks for the popup after it has handled the
# double click, so that the requests before that one are all that the double click asked.
send "key 56 1" "key 46 1" "key 46 0" "key 56 0"
wait_for "the Controls menu" "role xdg_popup" 30 >/dev/null
for ((i = 0; i < 300; i++)); do
    tail -n +"$((mark + 1))" "$work/proto.log" | grep -q "rq xdg_surface@[0-9]*\.get_popup(" && break
    sleep 0.1
done
# The double click's requests: those up to the popup's.
before_popup=$(tail -n +"$((mark + 1))" "$work/proto.log" | sed "/rq xdg_surface@[0-9]*\.get_popup(/q")
grep -q "\.get_popup(" <<<"$before_popup" \
    || fail "the Controls menu's popup request is not in the protocol stream"
asked=$(sed -n "s/.*rq \(xdg_toplevel@[0-9]*\.[a-z_]*\)(.*/\1/p" <<<"$before_popup" | tr '\n' ' ')
case "$asked" in *maximized* | *fullscreen* | *destroy*) fail "a double click on the title bar asked: $asked" ;; esac
echo "wayland-check: a double click on the title bar left the window as it was"
send "key 18 1" "key 18 0"
timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the program did not end after Controls, Exit"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit code $status: $(tail -n 40 "$work/app.log")"
echo "wayland-check: Controls, Exit ended the program with exit code 0"
