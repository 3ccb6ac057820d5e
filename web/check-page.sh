#!/usr/bin/env bash
# Builds the web edition (web/build.sh) and, natively, tallix-points and the case generator
# that the page is compared with, then runs the page tests in Debian's headless Chromium
# (web/tests/), the page served from 127.0.0.1 by the tests themselves. The screenshot at phone
# width lands in build-web/page-360.png.
set -euo pipefail
cd "$(dirname "$0")/.."
web/build.sh
native=build-web/native
cmake -S . -B "$native" -G Ninja -DTALLIX_ENGINE_ONLY=ON -DTALLIX_BENCHMARKS=OFF -DBUILD_TESTING=OFF
cmake --build "$native" -j "$(nproc)" --target tallix-points gen-cases
TALLIX_NATIVE_BUILD="$PWD/$native" timeout 600 node --test web/tests/
