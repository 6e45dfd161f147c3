#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a program built on tests/consumers/c/golden_bits.c with the golden
tables on its standard input and counts, for each reference set, the
coefficients whose bits differ from the set's (any NaN matches any NaN).

    python3 tests/consumers/golden_bits.py NAME COMMAND...

Prints one line, "NAME: D of T coefficients differ from glibc-fma, E from
glibc-sse2", and exits 0 whatever the counts; 1 when the program fails or
prints other than one line of coefficients per table."""

import math
import subprocess
import sys

import golden


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    name, command = sys.argv[1], sys.argv[2:]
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
    for reference_set in golden.REFERENCE_SETS:
        reference = golden.coefficients(reference_set)
        differing = 0
        for (table, x), line in zip(tables, lines):
            printed = line.split()
            if len(printed) != len(x):
                print(f"{name}: {table}: {len(printed)} coefficients for {len(x)} samples")
                return 1
            for want, got in zip(reference[table], printed):
                differing += golden.bits(want) != golden.bits(golden.from_bits(got))
        counts.append(f"{differing} from {reference_set}" if counts else
                      f"{differing} of {total} coefficients differ from {reference_set}")
    print(f"{name}: " + ", ".join(counts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
