# SPDX-License-Identifier: MIT
# Cross build for i686-linux-gnu with Debian's cross compilers (g++-i686-linux-gnu), run under
# qemu-user (qemu-i386-static, Debian's qemu-user-static):
#   cmake -S . -B build-i686-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386-static)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
