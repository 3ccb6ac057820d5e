#!/usr/bin/env bash
# Installs what is missing, builds and starts Tallix Computer.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tallix_install "${TALLIX_RUN_PACKAGES[@]}"
# The program alone: its tests and benchmarks need packages that only test.sh installs.
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF -DTALLIX_BENCHMARKS=OFF
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset): Tallix Computer is a" >&2
    echo "windowed program; start it from a graphical desktop session." >&2
    echo "The command-line front end works anywhere: build/cli/tallix-points --help" >&2
    exit 1
fi
exec build/app/tallix-computer "$@"
