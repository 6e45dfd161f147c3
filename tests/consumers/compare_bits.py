#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares what a consumer program printed for the built-in table (lines of
"k hexfloat bits") with the reference coefficients in tests/golden_values.inc.

    PROGRAM | python3 tests/consumers/compare_bits.py NAME

Other lines (a build's messages, say) are passed over. Exit status 0 when
exactly eight coefficient lines were printed and all match bit for bit."""

import os
import re
import struct
import sys

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden_values.inc")


def reference_bits():
    """The built-in table's coefficients, the same under every cos implementation."""
    text = open(GOLDEN).read()
    tables = re.findall(r"kCoefficients_built_in_table_\w+\[\] = \{([^}]*)\}", text)
    values = {tuple(float.fromhex(v) for v in re.findall(r"-?0x[0-9a-fp.+-]+", t)) for t in tables}
    if len(tables) < 2 or len(values) != 1:
        sys.exit(f"{GOLDEN}: expected one set of built-in table coefficients")
    return [struct.pack(">d", v).hex() for v in values.pop()]


def main():
    name = sys.argv[1] if len(sys.argv) > 1 else "consumer"
    expected = reference_bits()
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
