#!/usr/bin/env bash
# Builds the web edition (web/build.sh), then runs the page tests (web/tests/) in Debian's
# headless Chromium, and in Firefox ESR on a private X server, the page served from 127.0.0.1 by
# the tests themselves, against tallix-points and the case generator of the build that ./test.sh
# tests (TALLIX_BUILD_DIR, default build). The screenshot at phone width lands in
# build-web/page-360.png.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/batch-compare.sh
web/build.sh
if [ ! -x "${TALLIX_CHROMIUM:-/usr/bin/chromium}" ]; then
    echo "check-page: ${TALLIX_CHROMIUM:-/usr/bin/chromium} is missing (package chromium;" \
        "scripts/setup.sh installs it)" >&2
    exit 1
fi
native=$(reference_build check-page)
TALLIX_NATIVE_BUILD=$(realpath "$native") timeout 600 node --test web/tests/
