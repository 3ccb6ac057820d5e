#!/usr/bin/env bash
# Builds the web edition into build-web/: the engine and tallix-points compiled to WebAssembly
# with emscripten (the software 80-bit type, C++ exceptions on), tallix-points.js for Node
# with the options and batch format of the native program, and the page in build-web/site/,
# ready for any static server or to open as a file. ./test.sh installs the tools.
set -euo pipefail
cd "$(dirname "$0")/.."
. web/emscripten-env.sh
tallix_web_tools web/build.sh

# The checks that use the web edition each build it, and may run side by side: one build at a
# time in build-web.
mkdir -p build-web
exec 9>build-web/.build-lock
flock 9
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLIX_SOFT_EXTENDED=ON \
    -DTALLIX_ENGINE_ONLY=ON -DTALLIX_BENCHMARKS=OFF -DBUILD_TESTING=OFF
cmake --build build-web -j "$(nproc)"

# The page is made beside the one there, which a check may be serving meanwhile, and takes its
# place only where it differs.
page=build-web/site
site=$page.new
rm -rf "$site"
mkdir -p "$site"
# index.html as CMake wrote it, with the About box's links.
cp build-web/index.html web/site/tallix.css web/site/tallix.js build-web/tallix-engine.js "$site/"
# Help, Contents opens the desktop program's own help pages, without what is true of the
# desktop program only.
node web/help-pages.js app/help "$site/help"
cp app/MAINICON.svg "$site/icon.svg"
node web/xpm-to-svg.js widgets/pictures/BTNPOPUP.xpm "$site/btnpopup.svg"
if diff -rq "$page" "$site" >/dev/null 2>&1; then
    rm -rf "$site"
else
    rm -rf "$page"
    mv "$site" "$page"
fi
site=$page
echo "web: build-web/tallix-points.js and the page in $site"
