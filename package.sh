#!/usr/bin/env bash
# Installs what is missing, builds the Debian packages tallix-computer and tallix-points from
# this tree and leaves them, with their .changes and .buildinfo, in dist/.
# TALLIX_JOBS sets the parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tallix_install "${TALLIX_PACKAGING_PACKAGES[@]}"
# Fails at once, naming them, if the install list misses a build dependency.
dpkg-checkbuilddeps

version=$(dpkg-parsechangelog -S Version)
work=build-package
src=$work/tallix-computer-$version
rm -rf "$work"
mkdir -p "$src" dist

# The tree as the version control sees it, without build folders and other ignored files;
# a copy of the folder where there is no repository.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$file" ] && printf '%s\0' "$file"
        done |
        tar --null -T - -cf - | tar -xf - -C "$src"
else
    tar --exclude='./build*' --exclude=./dist --exclude='./obj-*' --exclude=./web/node_modules \
        -cf - . | tar -xf - -C "$src"
fi

jobs=${TALLIX_JOBS:-$(nproc)}
(cd "$src" && DEB_BUILD_OPTIONS="noddebs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b -j"$jobs")

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -f dist/tallix-computer_* dist/tallix-points_*
for file in tallix-computer_"$version"_"$arch".deb tallix-points_"$version"_"$arch".deb \
    tallix-computer_"$version"_"$arch".changes tallix-computer_"$version"_"$arch".buildinfo; do
    mv "$work/$file" dist/
done
rm -rf "$work"
echo
echo "Built in dist/; install with:"
echo "    sudo apt install ./dist/tallix-computer_${version}_$arch.deb ./dist/tallix-points_${version}_$arch.deb"
