# Sourced by the web edition's scripts before they run emscripten.

# emscripten's tools run on Node and need Debian's Node modules (acorn), which a Node that
# does not come from Debian does not look for by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian ships emscripten's system libraries prebuilt in a cache that it marks frozen. A cache
# of one's own (EM_CACHE) starts empty and must be writable: the first build then compiles the
# libraries into it (about 40 to 50 s on 15 cores).
if [ -n "${EM_CACHE:-}" ]; then
    export EM_FROZEN_CACHE=
fi
