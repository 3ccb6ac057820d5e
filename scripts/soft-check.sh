#!/usr/bin/env bash
# Builds the engine with the software extended type forced (TALLIX_SOFT_EXTENDED) and runs
# the whole engine test suite with it: on x86-64 this shows that the software type gives
# the figures that the tests expect of the x87 unit. Build directory: build-soft.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build-soft -G Ninja -DTALLIX_SOFT_EXTENDED=ON -DTALLIX_ENGINE_ONLY=ON \
    -DTALLIX_BENCHMARKS=OFF
cmake --build build-soft -j "$jobs"
ctest --test-dir build-soft -L engine -j "$jobs" --output-on-failure
