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
# index.html as CMake wrote it, with the About box's links; the scripts and the style sheet
# minified (esbuild, Debian's package); the engine's WebAssembly as its own file, which the
# page compiles while it downloads.
cp build-web/index.html web/site/manifest.webmanifest build-web/tallix-engine.wasm "$site/"
for file in web/site/tallix.js web/site/tallix.css build-web/tallix-engine.js; do
    esbuild --log-level=warning --minify "$file" --outfile="$site/$(basename "$file")"
done
# A page opened as a file cannot fetch the module beside it: the same bytes in a script, which
# only such a page loads.
node web/embed-wasm.js build-web/tallix-engine.wasm "$site/tallix-engine-wasm.js"
# Help, Contents opens the desktop program's own help pages, without what is true of the
# desktop program only.
node web/help-pages.js app/help "$site/help"
cp app/MAINICON.svg "$site/icon.svg"
node web/xpm-to-svg.js widgets/pictures/BTNPOPUP.xpm "$site/btnpopup.svg"
# The installed app's icons, drawn from the program's icon; the maskable one on the window's
# face colour, 288 of its 512 px wide in the middle, so that what the icon draws (30 of its 32
# px) stays within the circle of 40 % radius that a launcher keeps: 270 / 2 x 1.414 = 191 px
# from the centre, under 205.
rsvg-convert -w 192 -h 192 app/MAINICON.svg -o "$site/icon-192.png"
rsvg-convert -w 512 -h 512 app/MAINICON.svg -o "$site/icon-512.png"
rsvg-convert -w 288 -h 288 --page-width 512 --page-height 512 --left 112 --top 112 \
    --background-color '#c0c0c0' app/MAINICON.svg -o "$site/icon-maskable.png"
# Last, as it lists every other file and names its cache after their content.
node web/offline.js web/site/sw.js "$site"
if diff -rq "$page" "$site" >/dev/null 2>&1; then
    rm -rf "$site"
else
    rm -rf "$page"
    mv "$site" "$page"
fi
site=$page
echo "web: build-web/tallix-points.js and the page in $site"
