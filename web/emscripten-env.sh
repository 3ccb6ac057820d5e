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

# tallix_web_tools NAME: fails, NAME first, naming the package of the first tool missing.
tallix_web_tools() {
    local tool package
    for tool in emcmake:emscripten emcc:emscripten node:nodejs cmake:cmake ninja:ninja-build \
        esbuild:esbuild rsvg-convert:librsvg2-bin; do
        package=${tool#*:}
        tool=${tool%%:*}
        if ! command -v "$tool" >/dev/null; then
            echo "$1: $tool is missing (package $package; scripts/setup.sh installs it)" >&2
            return 1
        fi
    done
}
