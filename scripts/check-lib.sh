# Sourced by the checks of the real program (e2e.sh, wayland-check.sh, mutter-check.sh,
# kwin-check.sh): what each of them needs besides its own steps. The check sets check_name
# before sourcing; the helper makes the run's folder $work and removes it at the end, with every
# process that the check handed to track().
#   fail MESSAGE           says what failed and ends the check (exit 1); TALLIX_KEEP names a
#                          folder where the run's logs and shots are kept
#   need_tools TOOL...     fails for each tool that is not installed
#   track PID              ends that process at exit (the latest first)
#   wait_until WHAT SECONDS COMMAND...
#                          runs COMMAND until it succeeds, failing with WHAT (and the $why that
#                          COMMAND may leave) once SECONDS have passed; each round runs
#                          check_alive, which the check may define to fail when its program or
#                          compositor has ended
#   start_xvfb             an X server on a free display of its own, 1024 x 768, as DISPLAY
#   start_session_bus      a session bus of the check's own, its address in $check_bus
#   keep_desktop_out       the machine's cursor, icon and GTK themes and the user's settings
#                          out of the run, so that shots and focus do not depend on them
# Pixels are read by ImageMagick (img_* below).

check_build=${TALLIX_BUILD_DIR:-build}
work=$(mktemp -d)
check_pids=()

fail() {
    echo "$check_name: FAIL: $*" >&2
    [ -n "${TALLIX_KEEP:-}" ] && cp -r "$work" "$TALLIX_KEEP"
    exit 1
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
    done
}

track() {
    check_pids+=("$1")
}

check_cleanup() {
    local i pid
    for ((i = ${#check_pids[@]} - 1; i >= 0; i--)); do
        pid=${check_pids[i]}
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
        [ -n "$pid" ] && timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || true
    done
    rm -rf "$work"
}
trap check_cleanup EXIT

# The program (app_pid, once a check sets it) and the check's compositor (server_pid, named
# server_name, its log server_log) must live on; wait_until asks at each turn. A trace of the
# program's protocol (lines in brackets) is left out of what an ended program said.
app_pid=
server_pid=
check_alive() {
    if [ -n "$app_pid" ]; then
        kill -0 "$app_pid" 2>/dev/null \
            || fail "the program ended: $(grep -v '^\[' "$work/app.log" | tail -n 20)"
    fi
    if [ -n "$server_pid" ]; then
        kill -0 "$server_pid" 2>/dev/null \
            || fail "$server_name ended: $(tail -n 20 "$server_log")"
    fi
}

wait_until() {
    local what=$1 deadline=$((SECONDS + $2))
    shift 2
    why=
    while ((SECONDS < deadline)); do
        "$@" && return 0
        check_alive
        sleep 0.1
    done
    "$@" || fail "$what${why:+: $why}"
}

start_xvfb() {
    local display_number
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    track $!
    read -r -t 60 display_number <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$display_number"
}

# A private session bus, its address in $check_bus; ended at exit with the rest (a
# dbus-run-session would leave its bus and its command running when it is ended).
start_session_bus() {
    mkfifo "$work/bus-address"
    dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" >/dev/null 2>&1 &
    track $!
    read -r -t 60 check_bus <"$work/bus-address" || fail "no session bus started"
}

keep_desktop_out() {
    # No cursor theme at all: the compositors and the toolkit draw the pointer from built-in
    # images or not at all, whichever theme the machine has made the default.
    mkdir -p "$work/no-cursors" "$work/config" "$work/data"
    export XCURSOR_PATH=$work/no-cursors XCURSOR_THEME=tallix-none XCURSOR_SIZE=24
    # The user's own settings (toolkit, GTK, KDE, icon theme chosen) stay out.
    export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
    unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE GTK_THEME XDG_CURRENT_DESKTOP DESKTOP_SESSION
}

# Pixels, by ImageMagick. A rectangle is "x1 y1 x2 y2", the far edges excluded.

# The colour of the pixel at X Y: "r,g,b".
img_pixel() {
    convert "$1" -alpha off -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# The IMAGE with the rectangles given after it painted over in one colour, into OUT.
img_paint() {
    local image=$1 out=$2 rect draws=()
    shift 2
    for rect in "$@"; do
        read -r rx1 ry1 rx2 ry2 <<<"$rect"
        ((rx2 > rx1 && ry2 > ry1)) && draws+=(-draw "rectangle $rx1,$ry1 $((rx2 - 1)),$((ry2 - 1))")
    done
    convert "$image" -alpha off -fill magenta "${draws[@]}" "$out"
}

# The bounding box of what differs from the top left pixel (the background, where no window
# lies), but in the rectangles given after the image: "x1 y1 x2 y2", or "none".
img_drawn_box() {
    local image=$1 background box
    shift
    background=$(img_pixel "$image" 0 0)
    img_paint "$image" "$work/drawn-box.ppm" "$@"
    box=$(convert "$work/drawn-box.ppm" -fill "rgb($background)" -opaque magenta -format '%@' info:)
    img_box "$box"
}

# "WxH+X+Y" as "x1 y1 x2 y2"; an empty box as "none".
img_box() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$1"
    if [ "${w:-0}" -eq 0 ] || [ "${h:-0}" -eq 0 ]; then
        echo none
    else
        echo "$x $y $((x + w)) $((y + h))"
    fi
}

# The bounding box of the pixels that differ between two images by more than FUZZ per cent,
# but in the rectangles given after it: "x1 y1 x2 y2", or "none".
img_diff_box() {
    local first=$1 second=$2 fuzz=$3 box
    shift 3
    convert "$first" -alpha off "$second" -alpha off -compose difference -composite \
        -channel RGB -threshold "$fuzz%" +channel "$work/diff-box.ppm"
    img_paint "$work/diff-box.ppm" "$work/diff-box-masked.ppm" "$@"
    box=$(convert "$work/diff-box-masked.ppm" -fill black -opaque magenta -bordercolor black \
        -border 1 -format '%@' info:)
    box=$(img_box "$box")
    [ "$box" = none ] && { echo none; return; }
    read -r bx1 by1 bx2 by2 <<<"$box"
    echo "$((bx1 - 1)) $((by1 - 1)) $((bx2 - 1)) $((by2 - 1))"
}

# Whether two images agree but for differences of FUZZ per cent.
img_same() {
    [ "$(compare -metric AE -fuzz "$3%" "$1" "$2" null: 2>&1 | cut -d' ' -f1)" = 0 ]
}

# The number of pixels of x1 y1 x2 y2 in the first image that differ from those of the second
# image moved by DX DY, but in the rectangles given after them (in the first image's places),
# and only where both lie on the images.
img_diff_count() {
    local first=$1 second=$2 x1=$3 y1=$4 x2=$5 y2=$6 dx=$7 dy=$8 width height rect moved=()
    shift 8
    read -r width height < <(identify -format '%w %h' "$first")
    ((x1 = x1 > -dx ? x1 : -dx, x1 = x1 > 0 ? x1 : 0))
    ((y1 = y1 > -dy ? y1 : -dy, y1 = y1 > 0 ? y1 : 0))
    ((x2 = x2 < width - dx ? x2 : width - dx, x2 = x2 < width ? x2 : width))
    ((y2 = y2 < height - dy ? y2 : height - dy, y2 = y2 < height ? y2 : height))
    ((x2 > x1 && y2 > y1)) || { echo 0; return; }
    for rect in "$@"; do
        read -r rx1 ry1 rx2 ry2 <<<"$rect"
        moved+=("$((rx1 - x1)) $((ry1 - y1)) $((rx2 - x1)) $((ry2 - y1))")
    done
    convert "$first" -alpha off -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" +repage "$work/count-1.ppm"
    convert "$second" -alpha off -crop "$((x2 - x1))x$((y2 - y1))+$((x1 + dx))+$((y1 + dy))" +repage \
        "$work/count-2.ppm"
    img_paint "$work/count-1.ppm" "$work/count-1m.ppm" "${moved[@]}"
    img_paint "$work/count-2.ppm" "$work/count-2m.ppm" "${moved[@]}"
    compare -metric AE "$work/count-1m.ppm" "$work/count-2m.ppm" null: 2>&1 | cut -d' ' -f1 || true
}

# A screenshot of the X screen, into FILE.
x_shot() {
    import -window root -depth 8 "$1" || fail "no screenshot of the X screen"
}

# The program's Wayland protocol trace: $trace names the file and $trace_sent what marks a
# request in it (" -> " in the program's own WAYLAND_DEBUG trace, "rq " in weston's stream).
trace_lines() { wc -l <"$trace"; }

# The newest toplevel that took the title: xdg_toplevel@ID.
toplevel_titled() {
    sed -n "s/.*${trace_sent}\(xdg_toplevel@[0-9]*\)\.set_title(\"$1\").*/\1/p" "$trace" | tail -n 1
}

# The toplevel requests since line MARK of the trace, the toplevels named as NAME=xdg_toplevel@ID,
# any other "new".
asked_since() {
    local mark=$1 pair script=
    shift
    for pair in "$@"; do
        script+="s/${pair#*=}\\b/${pair%%=*}/g;"
    done
    tail -n +"$((mark + 1))" "$trace" \
        | sed -n "s/.*${trace_sent}\(xdg_toplevel@[0-9]*\.\(set_maximized\|unset_maximized\|set_fullscreen\|unset_fullscreen\|set_minimized\|destroy\|set_parent\)\)(\([^)]*\)).*/\1(\3)/p" \
        | sed "$script" | sed 's/xdg_toplevel@[0-9]*/new/g' | tr '\n' ' '
}
# Whether they are $expected.
asked_is() {
    asked=$(asked_since "$@")
    why="asked '${asked% }', not '$expected'"
    [ "${asked% }" = "$expected" ]
}

# In the program's own trace: the surface of a toplevel, and whether the toplevel that took the
# title has the keyboard focus.
surface_of_toplevel() {
    local xdg
    xdg=$(sed -n "s/.*-> \(xdg_surface@[0-9]*\)\.get_toplevel(new id $1).*/\1/p" "$trace" | tail -n 1)
    sed -n "s/.*get_xdg_surface(new id $xdg, \(wl_surface@[0-9]*\)).*/\1/p" "$trace" | tail -n 1
}
focused() {
    local toplevel surface entered
    toplevel=$(toplevel_titled "$1")
    [ -n "$toplevel" ] || return 1
    surface=$(surface_of_toplevel "$toplevel")
    entered=$(grep "wl_keyboard@[0-9]*\.enter(" "$trace" | tail -n 1)
    why="the keyboard entered last: ${entered#*] }"
    [ -n "$surface" ] && [[ $entered == *"$surface,"* ]]
}

# Whether a popup (a menu) opened since line MARK: configured, then drawn by the program.
popup_open_since() {
    local configured
    configured=$(tail -n +"$(($1 + 1))" "$trace" | grep -n " xdg_popup@[0-9]*\.configure(" | head -n 1)
    [ -n "$configured" ] && tail -n +"$(($1 + ${configured%%:*}))" "$trace" \
        | grep -- "-> wl_surface@[0-9]*\.commit()" >/dev/null
}
# Whether the keyboard entered the surface of xdg_toplevel@ID since line MARK: the compositor
# activated it.
entered_since() {
    local surface
    surface=$(surface_of_toplevel "$2")
    tail -n +"$(($1 + 1))" "$trace" | grep "wl_keyboard@[0-9]*\.enter([0-9]*, $surface," >/dev/null
}
# Whether the box named BOX=xdg_toplevel@ID, the main window's child, was shown anew since line
# MARK (once, or again at once), the main window named MAIN=...: its new toplevel has the main
# window as its parent.
shown_anew_since() {
    asked=$(asked_since "$@")
    why="asked '${asked% }'"
    [[ ${asked% } =~ ^box\.destroy\(\)\ new\.set_parent\(main\)(\ new\.destroy\(\)\ new\.set_parent\(main\))*$ ]]
}

# Waits until the program ($app_pid) has ended after WHAT, with exit code 0.
program_ends_cleanly() {
    local status=0
    if ! timeout 30 tail --pid="$app_pid" -f /dev/null; then
        # Where it hangs, where gdb is installed.
        command -v gdb >/dev/null && timeout 60 gdb -p "$app_pid" -batch -ex "thread apply all bt" \
            >"$work/stacks.txt" 2>&1
        fail "the program did not end after $1${TALLIX_KEEP:+ (its stacks in stacks.txt)}"
    fi
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "exit code $status after $1: $(grep -v '^\[' "$work/app.log" | tail -n 40)"
    echo "$check_name: $1 ended the program with exit code 0"
}

# On the compositor nested in $nested (mutter, kwin), as the program's own trace tells: Enter
# closes the open box titled TITLE, the main window has the keyboard focus again, and
# Controls, Exit by its access letters ends the program with exit code 0.
close_box_and_exit() {
    local box mark
    box=$(toplevel_titled "$1")
    mark=$(trace_lines)
    xdotool key Return
    box_closed() { tail -n +"$((mark + 1))" "$trace" | grep -- "-> $box\.destroy()" >/dev/null; }
    wait_until "Enter did not close the box '$1'" 30 box_closed
    echo "$check_name: Enter closed the box '$1'"
    wait_until "the main window did not get the keyboard focus back" 30 focused "Tallix Computer"
    mark=$(trace_lines)
    xdotool key alt+c
    wait_until "the Controls menu did not open" 30 popup_open_since "$mark"
    xdotool key e
    program_ends_cleanly "Controls, Exit"
}
