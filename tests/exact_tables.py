#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints 307 sample tables, one per line, for comparing DCT_II_exact's bits
between builds (dctref --hex reads them): random sizes and magnitudes, exact
zeros (symmetric tables), ties, subnormals, infinities and NaN. The same
tables on every run and every machine.

    python3 tests/exact_tables.py | dctref --hex -
"""

import random

random.seed(12)
lines = ["0.35 0.35 -0.37 -0.335 -0.285 -0.23 -0.215 0.0", "1 0 0x1p-53", "0x1p-53 0x1p-53 -0.5 0 0",
         "inf 0 -inf", "nan 1", "1e-310 -3e-310 5e-324", "1.7976931348623157e308 1.7976931348623157e308"]
for _ in range(300):
    n = random.choice([1, 2, 3, 5, 8, 12, 15, 16, 31, 64, 100])
    scale = random.choice([1.0, 1e-300, 1e300])
    table = [random.uniform(-1, 1) * scale for _ in range(n)]
    if random.random() < 0.2:
        table = table[: n // 2] + table[: n - n // 2][::-1]
    lines.append(" ".join(v.hex() for v in table))
print("\n".join(lines))
