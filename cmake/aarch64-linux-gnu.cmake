# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the programs run
# under Debian's qemu-user (qemu-aarch64), which CTest and test discovery use as emulator.
#   cmake -S . -B build-cross/aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DTALLIX_ENGINE_ONLY=ON -DTALLIX_GTEST_FROM_SOURCE=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TALLIX_CROSS_SYSROOT /usr/aarch64-linux-gnu CACHE PATH "Target libraries of the cross compiler")
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH ${TALLIX_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TALLIX_QEMU_AARCH64 qemu-aarch64)
if(TALLIX_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLIX_QEMU_AARCH64} -L ${TALLIX_CROSS_SYSROOT})
endif()
