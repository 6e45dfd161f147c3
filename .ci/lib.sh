# SPDX-License-Identifier: MIT
# What the install and package checks share, sourced by each after its own
# `set -euo pipefail` and `cd` to the top folder:
#
#   source .ci/lib.sh NAME     NAME: the check's name, for its messages
#
# It gives a scratch folder $work (removed at exit), the project's $version
# and its parts, and the helpers below.
check_name=$1
source_dir=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "$check_name: failed at line $LINENO" >&2' ERR

step() { printf -- '-- %s\n' "$*"; }
fail() {
  echo "$check_name: $*" >&2
  exit 1
}
# The bits a program prints, against the reference values.
compare() { python3 tests/consumers/compare_bits.py "$1"; }
# Configures and builds a fresh tree; warnings are errors.
build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DBUILD_TESTING=OFF -DDCT_II_BUILD_BENCHMARKS=OFF \
    -DDCT_II_WARNINGS_AS_ERRORS=ON "$@" >"$dir.log" 2>&1 ||
    { cat "$dir.log"; fail "$dir does not configure"; }
  cmake --build "$dir" >>"$dir.log" 2>&1 || { cat "$dir.log"; fail "$dir does not build"; }
}
# The files under a prefix, relative to it, sorted.
files_under() { (cd "$1" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort); }
cflags=(-std=c99 -Wall -Wextra -pedantic -Werror)
version=$(sed -n 's/^project(DCT-II VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no version in CMakeLists.txt"
IFS=. read -r major minor patch <<<"$version"
echo "   version $version"

# The README's own consumer programs (.ci/readme_blocks.py file NAME).
python3 .ci/readme_blocks.py file main.c >"$work/main.c"
python3 .ci/readme_blocks.py file main.cpp >"$work/main.cpp"

# C through find_package: the README's C program in a C-only project that asks
# for this exact version and the given target.
c_package_consumer() {
  local name=$1 prefix=$2 target=$3
  cmake -S tests/consumers/cmake_c -B "$work/$name" -DCMAKE_PREFIX_PATH="$prefix" \
    -DDCT_II_VERSION="$version" -DDCT_II_TARGET="$target" -DCONSUMER_SOURCE="$work/main.c" \
    >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name does not configure"; }
  cmake --build "$work/$name" >>"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; fail "$name does not build"; }
}
