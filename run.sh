#!/usr/bin/env bash
# Installs what is missing, builds and starts Tallix Computer.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh
tallix_install "${TALLIX_RUN_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DTALLIX_BENCHMARKS=OFF
cmake --build build -j "$(nproc)"
if [ -x build/app/tallix-computer ]; then
    exec build/app/tallix-computer "$@"
fi
exec build/tools/tallix-points "$@"
