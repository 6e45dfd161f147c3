#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares what a consumer program printed for the built-in table (lines of
"k hexfloat bits") with the reference coefficients of tests/make_golden.py.

    PROGRAM | python3 tests/consumers/compare_bits.py NAME [REFERENCE_SET]

The built-in table's coefficients are the same in both glibc reference sets,
so without REFERENCE_SET either will do; a program that runs with another C
library's cos (musl's, say) is compared with the glibc one it names. Other
lines (a build's messages, say) are passed over. Exit status 0 when exactly
eight coefficient lines were printed and all match bit for bit."""

import re
import sys

import golden


def reference_bits(reference_set):
    sets = [reference_set] if reference_set else list(golden.REFERENCE_SETS)
    values = {tuple(golden.bits(v) for v in golden.coefficients(s)["built_in_table"]) for s in sets}
    if len(values) != 1:
        sys.exit("the reference sets differ on the built-in table: name the one to compare with")
    return list(values.pop())


def main():
    name = sys.argv[1] if len(sys.argv) > 1 else "consumer"
    expected = reference_bits(sys.argv[2] if len(sys.argv) > 2 else None)
    lines = sys.stdin.read().split("\n")
    shape = re.compile(r"^\d+ -?0x[0-9a-fp.+-]+ [0-9a-f]{16}$")
    printed = [line.split() for line in lines if shape.match(line)]
    bad = 0
    for k, want in enumerate(expected):
        got = printed[k][2] if k < len(printed) and len(printed[k]) == 3 else None
        if got != want or printed[k][0] != str(k):
            print(f"{name}: X[{k}] = {got}, expected {want}")
            bad += 1
    if len(printed) != len(expected):
        print(f"{name}: {len(printed)} lines, expected {len(expected)}")
        bad += 1
    if bad:
        sys.exit(1)
    print(f"{name}: all {len(expected)} coefficients match the reference bit for bit")


if __name__ == "__main__":
    main()
