#!/usr/bin/env bash
# Proof of the Debian packages on a clean system: in a fresh Debian 12 root made with
# debootstrap, installs the two .deb files from dist/ with apt as a user does, checks that
# tallix-points computes the window's defaults, that the manual pages are listed by man -k, that
# the menu entry and icons are where the desktop looks for them, that the licence file that the
# About box names is installed, that /usr/bin/tallix-computer
# shows its window under Xvfb with the window class that the menu entry names, and that purging
# the packages (and what apt brought in for them) leaves no file behind.
# Needs root and debootstrap; the mirror is the one apt uses here (TALLIX_DEBIAN_MIRROR
# overrides it). Takes a few minutes, mostly downloads. TALLIX_KEEP_ROOT=1 keeps the root for
# a look inside.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() {
    echo "package-check: FAIL: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap and chroot)"
command -v debootstrap >/dev/null || fail "debootstrap is missing (scripts/setup.sh installs it)"
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
debs=(dist/tallix-computer_"${version}"_"$arch".deb dist/tallix-points_"${version}"_"$arch".deb)
for deb in "${debs[@]}"; do
    [ -f "$deb" ] || fail "$deb is missing (./package.sh builds it)"
done

# The URI of the first source that apt uses for the suite, from both source formats.
apt_uri() {
    local suite=$1
    {
        cat /etc/apt/sources.list 2>/dev/null || true
        cat /etc/apt/sources.list.d/*.list 2>/dev/null || true
    } | awk -v suite="$suite" '$1 == "deb" {
            i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
            if ($(i + 1) == suite) { print $i; exit }
        }'
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v suite="$suite" '
        /^[ \t]*$/ { if (found && uri) { print uri; exit } found = 0; uri = ""; next }
        $1 == "URIs:" { uri = $2 }
        $1 == "Suites:" { for (i = 2; i <= NF; i++) if ($i == suite) found = 1 }
        END { if (found && uri) print uri }'
}
mirror=${TALLIX_DEBIAN_MIRROR:-$(apt_uri bookworm | head -n 1)}
security=$(apt_uri bookworm-security | head -n 1)
[ -n "$mirror" ] || fail "no Debian 12 (bookworm) mirror in apt's sources; set TALLIX_DEBIAN_MIRROR"

root=$(mktemp -d /var/tmp/tallix-package-check.XXXXXX)
# The root of a system: its own users (man, _apt) must get through it.
chmod 755 "$root"
cleanup() {
    # Whatever still runs inside the root goes before its file systems do: ours and those
    # that debootstrap mounts, deepest first.
    local link pid mount
    for link in /proc/[0-9]*/root; do
        [ "$(readlink "$link" 2>/dev/null)" = "$root" ] || continue
        pid=${link#/proc/}
        kill -9 "${pid%/root}" 2>/dev/null || true
    done
    for mount in $(awk -v root="$root" 'index($2, root "/") == 1 { print $2 }' /proc/mounts |
        sort -r); do
        umount -l "$mount" 2>/dev/null || true
    done
    if [ -n "${TALLIX_KEEP_ROOT:-}" ]; then
        echo "package-check: the root stays in $root"
    else
        rm -rf --one-file-system "$root" "$root.log"
    fi
}
trap 'exit 1' INT TERM
trap cleanup EXIT

echo "package-check: debootstrap bookworm (minbase) from $mirror"
timeout 900 debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 \
    || { tail -n 20 "$root.log" >&2; rm -f "$root.log"; fail "debootstrap failed"; }
rm -f "$root.log"

for fs in proc sys dev dev/pts; do
    mount --bind "/$fs" "$root/$fs"
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
{
    echo "deb $mirror bookworm main"
    echo "deb $mirror bookworm-updates main"
    [ -z "$security" ] || echo "deb $security bookworm-security main"
} >"$root/etc/apt/sources.list"
# No services start inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mkdir -p "$root/tmp/debs"
cp "${debs[@]}" "$root/tmp/debs/"

in_root() {
    timeout "${TIMEOUT:-600}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# The tools of the check itself.
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends xvfb xauth xdotool x11-utils man-db \
    >/dev/null
install_debs() {
    echo "package-check: apt install ./${debs[0]##*/} ./${debs[1]##*/}"
    in_root sh -c "cd /tmp/debs && apt install -y -q ./${debs[0]##*/} ./${debs[1]##*/}" \
        >"$root/tmp/install.log" 2>&1 || { tail -n 30 "$root/tmp/install.log" >&2; fail "apt install"; }
}
purge_debs() {
    echo "package-check: apt purge tallix-computer tallix-points"
    in_root apt-get purge -y -q tallix-computer tallix-points >"$root/tmp/remove.log" 2>&1 \
        || { tail -n 30 "$root/tmp/remove.log" >&2; fail "apt purge"; }
}
# Every file and folder of the system but the kernel's, the caches, logs and apt's and dpkg's
# own records.
snapshot() {
    in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
        -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg \
        -o -path /root \) -prune -o -print | sort
}

install_debs
for package in tallix-computer tallix-points qt6-wayland fonts-wine fonts-liberation; do
    in_root dpkg-query -W -f='${Status}\n' "$package" | grep -q 'install ok installed' \
        || fail "$package is not installed (tallix-computer depends on or recommends it)"
done

# The About box names the file that holds the licence on an installed system: it is there.
licence=$(grep -aoE '/usr/share/doc/[a-z0-9.+-]+/copyright' "$root/usr/bin/tallix-computer" |
    head -n 1 || true)
[ -n "$licence" ] || fail "the About box of /usr/bin/tallix-computer names no licence file"
in_root test -f "$licence" || fail "the About box names $licence, which is not installed"
grep -q 'License: Expat' "$root$licence" || fail "$licence does not hold the MIT (Expat) licence"
echo "package-check: the licence is where the About box says ($licence)"

# The seven figures of the window's defaults.
expected='EPR: 0.00
Dec: 0.00
TIS: 22.67
TIG: 20.50
Your Total: 43.17
Points Needed: -43.17
Needed/Test: -21.58'
actual=$(in_root tallix-points) || fail "tallix-points failed"
[ "$actual" = "$expected" ] || fail "tallix-points printed: $actual"
for program in tallix-computer tallix-points; do
    [ "$(in_root "$program" --version)" = "$program $version" ] || fail "$program --version"
done
in_root ldd /usr/bin/tallix-points | grep -qi qt && fail "tallix-points links a Qt library"
echo "package-check: tallix-points computes the defaults"

listing=$(in_root man -k tallix || true)
for page in tallix-computer tallix-points; do
    grep -q "^$page (1)" <<<"$listing" \
        || fail "man -k tallix does not list $page(1): $listing"
done
echo "package-check: man -k tallix lists both manual pages"

id=org.example.TallixComputer
desktop=$root/usr/share/applications/$id.desktop
[ -f "$desktop" ] || fail "no menu entry $desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$(in_root sh -c "command -v ${exec_line%% *}")" = /usr/bin/tallix-computer ] \
    || fail "the menu entry's Exec '$exec_line' is not /usr/bin/tallix-computer"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
for size in 16 24 32 48 64 128 256; do
    [ -f "$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" ] \
        || fail "no ${size}x$size icon $icon"
done
[ -f "$root/usr/share/metainfo/$id.metainfo.xml" ] || fail "no AppStream metainfo"
echo "package-check: menu entry, icons and metainfo in place"

# The window from /usr/bin under Xvfb, matched with its menu entry by its class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
cat >"$root/tmp/window.sh" <<'EOF'
set -u
mkfifo /tmp/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>/tmp/display 2>/tmp/xvfb.log &
xvfb=$!
read -r -t 30 number </tmp/display || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number DBUS_SESSION_BUS_ADDRESS=disabled: XDG_RUNTIME_DIR=/tmp/runtime
mkdir -m 700 -p /tmp/runtime
/usr/bin/tallix-computer >/tmp/app.log 2>&1 &
app=$!
status=0
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app" --name '^Tallix Computer$' |
    head -n 1)
if [ -n "$window" ]; then
    xprop -id "$window" WM_CLASS
    xwininfo -id "$window" | sed -n 's/^ *\(Width\|Height\): */\1 /p'
    xdotool windowfocus --sync "$window" key --clearmodifiers alt+c
    # The open menu is a window of its own, named after the program: E goes to it once it is
    # there.
    timeout 10 xdotool search --sync --onlyvisible --pid "$app" --name '^tallix-computer$' \
        >/dev/null || status=1
    xdotool key e
    timeout 20 tail --pid="$app" -f /dev/null || status=1
else
    echo "no window appeared: $(cat /tmp/app.log)" >&2
    status=1
fi
kill "$app" 2>/dev/null && status=1
wait "$app" || status=1
kill "$xvfb"
wait "$xvfb" 2>/dev/null
exit "$status"
EOF
window=$(TIMEOUT=90 in_root bash /tmp/window.sh) || fail "the window from /usr/bin: $window"
grep -q "^WM_CLASS(STRING) = \"[^\"]*\", \"$wm_class\"\$" <<<"$window" \
    || fail "the window's class is not the menu entry's StartupWMClass '$wm_class': $window"
grep -qx 'Width 434' <<<"$window" || fail "the window is not 434 pixels wide: $window"
echo "package-check: /usr/bin/tallix-computer showed its window (class $wm_class) and ended on Exit"

# The purge takes every file of the two packages away. What apt brought in for them stays,
# and so does what their maintainer scripts made (system users, machine-id), so the system
# with those is then the reference: installing the two again and purging them once more must
# give back exactly the same files.
in_root dpkg-query -L tallix-computer tallix-points | sort -u >"$root/tmp/shipped"
purge_debs
in_root dpkg -l | grep -q 'tallix' && fail "dpkg still lists a tallix package"
# Shared folders such as /usr/share/man stay; the packages' own folders go.
while read -r path; do
    [ -d "$root$path" ] && [ ! -L "$root$path" ] && [[ $path != *[Tt]allix* ]] && continue
    [ -e "$root$path" ] || [ -L "$root$path" ] && fail "the purge left $path"
done <"$root/tmp/shipped"
snapshot >"$root/tmp/before"
install_debs
purge_debs
snapshot >"$root/tmp/after"
left=$(comm -3 "$root/tmp/before" "$root/tmp/after")
[ -z "$left" ] || fail "installing and purging again changed these files: $left"
echo "package-check: purged; no file left behind"
echo "package-check: passed on a fresh Debian 12 root"
