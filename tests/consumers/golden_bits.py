#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a program with the golden tables on its standard input, one table of
hexadecimal samples per line, and counts, for each reference set, the
coefficients whose bits differ from the set's (any NaN matches any NaN). The
program prints one line of coefficients per table: 16 hexadecimal digits of
bits each (tests/consumers/c/golden_bits.c), or numbers (dctref --direct).

    python3 tests/consumers/golden_bits.py [--expect SET] NAME COMMAND...

Prints one line, "NAME: D of T coefficients differ from glibc-fma, E from
glibc-sse2", and exits 0 whatever the counts unless --expect names a set from
which none may differ; 1 when the program fails or prints other than one line
of coefficients per table."""

import math
import re
import subprocess
import sys

import golden


def value(token):
    if re.fullmatch(r"[0-9a-f]{16}", token):
        return golden.from_bits(token)
    return float.fromhex(token) if "0x" in token else float(token)


def main():
    arguments = sys.argv[1:]
    expected = None
    if arguments[:1] == ["--expect"] and len(arguments) > 1:
        expected, arguments = arguments[1], arguments[2:]
    if len(arguments) < 2 or (expected and expected not in golden.REFERENCE_SETS):
        sys.exit(__doc__)
    name, command = arguments[0], arguments[1:]
    tables = golden.tables()
    given = "".join(" ".join(v.hex() if math.isfinite(v) else repr(v) for v in x) + "\n"
                    for _, x in tables)
    run = subprocess.run(command, input=given, capture_output=True, text=True)
    lines = run.stdout.splitlines()
    if run.returncode != 0 or len(lines) != len(tables):
        print(f"{name}: status {run.returncode}, {len(lines)} lines for {len(tables)} tables\n"
              f"{run.stderr}")
        return 1
    total = sum(len(x) for _, x in tables)
    counts = []
    differing_from = {}
    for reference_set in golden.REFERENCE_SETS:
        reference = golden.coefficients(reference_set)
        differing = 0
        for (table, x), line in zip(tables, lines):
            printed = line.split()
            if len(printed) != len(x):
                print(f"{name}: {table}: {len(printed)} coefficients for {len(x)} samples")
                return 1
            for want, got in zip(reference[table], printed):
                differing += golden.bits(want) != golden.bits(value(got))
        differing_from[reference_set] = differing
        counts.append(f"{differing} from {reference_set}" if counts else
                      f"{differing} of {total} coefficients differ from {reference_set}")
    print(f"{name}: " + ", ".join(counts))
    return 1 if expected and differing_from[expected] else 0


if __name__ == "__main__":
    sys.exit(main())
