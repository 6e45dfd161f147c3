# SPDX-License-Identifier: MIT
# What every cross build with Debian's cross compilers shares. Each target's
# toolchain file sets DCT_II_TARGET_TRIPLET, CMAKE_SYSTEM_PROCESSOR and the
# qemu-user emulator that runs its programs, then includes this file:
#   * the compilers are Debian's TRIPLET-gcc and TRIPLET-g++ (g++-TRIPLET);
#   * tests and discovery run the target's programs through the emulator
#     (Debian's qemu-user-static), so nothing need be registered with binfmt_misc;
#   * the target's libraries are found where Debian's multiarch puts them, or
#     under a folder of unpacked target packages named in CMAKE_FIND_ROOT_PATH;
#   * programs (compilers, code generators) are always the build machine's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${DCT_II_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${DCT_II_TARGET_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${DCT_II_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
