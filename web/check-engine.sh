#!/usr/bin/env bash
# Builds the engine's and the batch library's tests with emscripten, the engine with the
# software 80-bit type as the web edition has it, and runs them under Node (GoogleTest from
# Debian's source package, googletest). Build directory: build-web/tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. web/emscripten-env.sh
tallix_web_tools check-engine
if [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
    echo "check-engine: GoogleTest's sources are missing (package googletest;" \
        "scripts/setup.sh installs it)" >&2
    exit 1
fi
jobs=$(nproc)
build=build-web/tests
# emcmake names Node with an option that today's Node refuses; the tests need Node alone.
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLIX_SOFT_EXTENDED=ON \
    -DTALLIX_ENGINE_ONLY=ON -DTALLIX_BENCHMARKS=OFF -DBUILD_TESTING=ON \
    -DTALLIX_GTEST_FROM_SOURCE=ON -Dgtest_disable_pthreads=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
cmake --build "$build" -j "$jobs"
TALLIX_TEST_EMULATOR=node ctest --test-dir "$build" -L engine -j "$jobs" --output-on-failure
