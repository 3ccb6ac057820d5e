#!/usr/bin/env bash
# Builds the web edition into build-web/: the engine and tallix-points compiled to WebAssembly
# with emscripten (the software 80-bit type, C++ exceptions on), tallix-points.js for Node
# with the options and batch format of the native program, and the page in build-web/site/,
# ready for any static server or to open as a file. ./test.sh installs the tools.
set -euo pipefail
cd "$(dirname "$0")/.."
. web/emscripten-env.sh
tallix_web_tools web/build.sh

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLIX_SOFT_EXTENDED=ON \
    -DTALLIX_ENGINE_ONLY=ON -DTALLIX_BENCHMARKS=OFF -DBUILD_TESTING=OFF
cmake --build build-web -j "$(nproc)"

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
# index.html as CMake wrote it, with the About box's links.
cp build-web/index.html web/site/tallix.css web/site/tallix.js build-web/tallix-engine.js "$site/"
# Help, Contents opens the desktop program's own help pages, without what is true of the
# desktop program only.
node web/help-pages.js app/help "$site/help"
cp app/MAINICON.svg "$site/icon.svg"
node web/xpm-to-svg.js widgets/pictures/BTNPOPUP.xpm "$site/btnpopup.svg"
echo "web: build-web/tallix-points.js and the page in $site"
