#!/usr/bin/env bash
# Cross-builds the engine, its tests and tallix-points for AArch64 (where long double is
# not the x87 format, so the software extended type is used), runs the engine tests
# under qemu-aarch64, and checks that `tallix-points --batch` prints on AArch64 exactly
# the bytes it prints on x86-64 for a large generated set of cases (cli/gen-cases.cpp), those of
# the native build that ./test.sh tests (TALLIX_BUILD_DIR, default build).
# Build directory: build-cross. TALLIX_CROSS_CASES sets the number of cases.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/batch-compare.sh

if ! command -v aarch64-linux-gnu-g++ >/dev/null || ! command -v qemu-aarch64 >/dev/null; then
    echo "cross-check: aarch64-linux-gnu-g++ or qemu-aarch64 is not installed" >&2
    echo "(scripts/setup.sh installs them: packages g++-aarch64-linux-gnu and qemu-user)" >&2
    exit 1
fi
if [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
    echo "cross-check: GoogleTest's sources are missing (package googletest;" \
        "scripts/setup.sh installs it)" >&2
    exit 1
fi

jobs=$(nproc)
cases=${TALLIX_CROSS_CASES:-100000}
sysroot=/usr/aarch64-linux-gnu
target=build-cross/aarch64
work=build-cross/batch
host=$(reference_build cross-check)

echo "--- AArch64 build of the engine, its tests and tallix-points"
cmake -S . -B "$target" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DTALLIX_ENGINE_ONLY=ON -DTALLIX_BENCHMARKS=OFF -DTALLIX_GTEST_FROM_SOURCE=ON
cmake --build "$target" -j "$jobs"

# The cross-built program must really be an AArch64 one (ELF machine 0xB7 at offset 18).
machine=$(od -An -tx2 -j18 -N2 "$target/cli/tallix-points" | tr -d ' ')
if [ "$machine" != "00b7" ]; then
    echo "cross-check: $target/cli/tallix-points is not an AArch64 program (machine $machine)"
    exit 1
fi

# There the engine computes with the software extended type, as no x87 unit exists: this check
# and the WebAssembly ones are what test that type as the engine's own.
symbols=$(aarch64-linux-gnu-nm -C "$target/cli/tallix-points")
if ! grep -q ' tallix::SoftwareExtended::' <<<"$symbols"; then
    echo "cross-check: $target/cli/tallix-points does not compute with the software extended type"
    exit 1
fi

echo "--- engine tests on AArch64 under qemu-aarch64"
TALLIX_TEST_EMULATOR="qemu-aarch64 -L $sysroot" \
    ctest --test-dir "$target" -L engine -j "$jobs" --output-on-failure

echo "--- tallix-points --batch on $cases generated cases, x86-64 against AArch64"
compare_batch cross-check "$work" "$cases" "$host" AArch64 \
    qemu-aarch64 -L "$sysroot" "$target/cli/tallix-points"
