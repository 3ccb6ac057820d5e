#!/usr/bin/env bash
# Checks the Debian packages that package.sh left in dist/: lintian finds no error and no
# warning, the desktop entry and the AppStream metadata validate and agree on name and summary,
# every PNG icon has the size its folder names, the manual pages have the NAME lines that
# man -k lists, and the window's package depends on its designed font.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
computer=dist/tallix-computer_${version}_$arch.deb
points=dist/tallix-points_${version}_$arch.deb
changes=dist/tallix-computer_${version}_$arch.changes
for file in "$computer" "$points" "$changes"; do
    [ -f "$file" ] || { echo "package-lint: $file is missing (./package.sh builds it)" >&2; exit 1; }
done
for tool in lintian desktop-file-validate appstreamcli lexgrog; do
    command -v "$tool" >/dev/null || { echo "package-lint: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "package-lint: FAIL: $*" >&2
    failures=$((failures + 1))
}

# The .changes names both packages, so lintian reads them all; pedantic notes are shown.
lintian --fail-on error,warning --pedantic --info "$changes" || fail "lintian"

# The window's designed font is part of it: an install without recommended packages has it.
depends=$(dpkg-deb -f "$computer" Depends)
[[ ", $depends," == *", fonts-wine,"* ]] || fail "tallix-computer does not depend on fonts-wine: $depends"

dpkg-deb -x "$computer" "$work/root"
dpkg-deb -x "$points" "$work/root"
id=org.example.TallixComputer
desktop=$work/root/usr/share/applications/$id.desktop
metainfo=$work/root/usr/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

entry() { sed -n "s/^$1=//p" "$desktop"; }
element() { sed -n "s:^ *<$1>\(.*\)</$1>\$:\1:p" "$metainfo"; }
[ "$(entry Name)" = "$(element name)" ] \
    || fail "desktop Name '$(entry Name)' and metainfo name '$(element name)' differ"
[ "$(entry Comment)" = "$(element summary)" ] \
    || fail "desktop Comment '$(entry Comment)' and metainfo summary '$(element summary)' differ"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no metainfo release $version"
[ "$(entry Icon)" = "$id" ] || fail "desktop Icon is '$(entry Icon)'"
[ -n "$(entry StartupWMClass)" ] || fail "desktop entry without StartupWMClass"

# A PNG's width and height are the two big-endian words after its IHDR tag.
icons=$work/root/usr/share/icons/hicolor
[ -f "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    png=$icons/${size}x$size/apps/$id.png
    if [ ! -f "$png" ]; then
        fail "no ${size}x$size icon"
        continue
    fi
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height"
done

for page in tallix-computer tallix-points; do
    file=$work/root/usr/share/man/man1/$page.1.gz
    [ -f "$file" ] || { fail "no manual page $page(1)"; continue; }
    lexgrog "$file" | grep -q "$page - " || fail "manual page $page(1) has no NAME line for man -k"
done

[ "$failures" -eq 0 ] || exit 1
echo "package-lint: lintian clean; desktop entry, metainfo, icons and manual pages in order"
