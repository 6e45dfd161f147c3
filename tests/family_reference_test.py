#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""dctref's values of the DCT/DST family against the independent reference
of tests/family_reference.py, bit for bit, for one kind and type in every
normalisation and direction:

    python3 tests/family_reference_test.py --dctref PATH --kind dct|dst --type T
                                           [--emulator WORD]...

The tables: random ones at N = 1 to 40, 64 and 100 (and over many binades);
tables whose values lie exactly halfway between two doubles (each designed
tie is checked to be one, so that the ties are really tested); exact zeros
(constant, alternating, symmetric tables, signed zeros); samples near the
largest double, whose unnormalised sums overflow but whose forward or
orthonormal values may not; results in the subnormal range; NaN, infinities
of one or both signs, an infinity where a weight is exactly zero. Also: a
DCT-I of one sample fails at its line with status 1, and an input with no
table writes nothing. Exit status 0 when every value matches, 1 otherwise.
"""

import argparse
import math
import os
import random
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    import family_reference as reference
except ImportError as missing:
    sys.exit(f"the reference needs mpmath ({missing}; Debian: apt-get install python3-mpmath)")

NORMS = ("backward", "ortho", "forward")
DBL_MAX = sys.float_info.max
TINY = 5e-324
INF, NAN = math.inf, math.nan


def random_tables(rng):
    tables = []
    for n in list(range(1, 41)) + [64, 100]:
        tables.append([rng.uniform(-1, 1) for _ in range(n)])
    for n in (3, 8, 13, 32):
        # Samples over many binades, of both signs: cancellations of every size.
        tables.append([rng.choice((-1, 1)) * math.ldexp(rng.uniform(1, 2), rng.randint(-60, 60))
                       for _ in range(n)])
    return tables


# Tables with a value exactly halfway between two doubles, and where: (kind,
# type, norm, inverse, table, k). Rational weights and factors: the forward
# DCT-II at N = 3 (weights 1/3, 1/6) and N = 6 (1/12, 1/6), the DCT-I at
# N = 2, the DST-II at N = 6 (weights 1/2); through irrational ones: the
# orthonormal DCT-II at N = 4 (sqrt2/2 times 1/sqrt 8), a rational result.
TIES = [
    ("dct", 2, "forward", False, [3 * 2.0**53, 3, 0], 0),  # 2^53 + 1, to 2^53
    ("dct", 2, "forward", False, [3 * 2.0**53, 9, 0], 0),  # 2^53 + 3, to 2^53 + 4
    ("dct", 2, "forward", False, [-3 * 2.0**53, -3, 0], 0),
    ("dct", 2, "forward", False, [3 * TINY, 0, 0], 2),  # 2^-1075, to +0.0
    ("dct", 2, "forward", False, [9 * TINY, 0, 0], 2),  # 3 2^-1075, to 2^-1073
    ("dct", 2, "forward", False, [3 * 2.0**55, 0, 12, 0, 0, 0], 4),
    ("dct", 2, "ortho", False, [2.0**54, 0, 0, 2], 0),
    ("dct", 2, "ortho", False, [2.0**54, 0, 0, 2], 2),
    ("dct", 2, "ortho", False, [2.0**54, 0, 0, 6], 2),
    ("dct", 3, "ortho", True, [2.0**54, 0, 0, 6], 2),  # the same matrix
    ("dct", 1, "backward", False, [2.0**53, 1], 0),
    ("dct", 1, "forward", False, [2.0**54, 2], 0),
    ("dct", 1, "backward", True, [2.0**54, 2], 0),
    ("dct", 1, "forward", True, [2.0**53, 1], 0),
    # DBL_MAX + half an ulp rounds to +Inf, DBL_MAX - half an ulp to the even neighbour.
    ("dct", 1, "backward", False, [DBL_MAX, 2.0**970], 0),
    ("dct", 1, "backward", False, [DBL_MAX, 2.0**970], 1),
    ("dst", 2, "backward", False, [2.0**53, 0, 1, 0, 0, 0], 1),
    ("dst", 2, "forward", False, [3 * 2.0**55, 0, 12, 0, 0, 0], 1),
]


def special_tables():
    tables = []
    for n in (2, 3, 4, 5, 6, 7, 8, 16, 33):
        tables.append([1.0] * n)
        tables.append([(-1.0) ** j for j in range(n)])
        tables.append([float(min(j, n - 1 - j)) for j in range(n)])  # symmetric
        tables.append([float(j - (n - 1) / 2) for j in range(n)])  # antisymmetric
        tables.append([-0.0] * n)
    rng = random.Random(7)
    for n in (1, 2, 3, 5, 8, 16):
        # Near the largest double: the unnormalised sums overflow.
        tables.append([DBL_MAX] * n)
        tables.append([rng.choice((-1, 1)) * DBL_MAX * rng.uniform(0.5, 1) for _ in range(n)])
        # Subnormal samples and results.
        tables.append([rng.randint(-9, 9) * TINY for _ in range(n)])
        tables.append([rng.uniform(-1, 1) * 2.0**-1020 for _ in range(n)])
    tables += [
        [NAN], [1.0, NAN, 2.0], [INF], [-INF], [INF, 1.0], [1.0, -INF],
        [1.0, INF, 0.0],  # a weight exactly zero at N = 3 for types II and III
        [INF, 0.0, 0.0, 0.0, 0.0, 0.0], [0.0, INF, 0.0, 0.0, 0.0],
        [INF, -INF], [-INF, 2.0, 3.0, INF], [INF, INF, INF], [-0.0], [-0.0, 0.0, -0.0],
        [DBL_MAX, -DBL_MAX, TINY], [INF, DBL_MAX, -DBL_MAX],
    ]
    return tables


def options(kind, type_, norm, inverse):
    words = [f"--type={type_}", f"--norm={norm}"]
    return words + (["--dst"] if kind == "dst" else []) + (["--inverse"] if inverse else [])


def run_dctref(command, words, text):
    return subprocess.run(command + ["--hex"] + words, input=text, capture_output=True, text=True)


def bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def same(expected, got):
    return math.isnan(got) if math.isnan(expected) else bits(expected) == bits(got)


def shown(value):
    return reference.hex_text(value)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dctref", required=True)
    parser.add_argument("--kind", choices=("dct", "dst"), required=True)
    parser.add_argument("--type", type=int, choices=(1, 2, 3, 4), required=True)
    parser.add_argument("--emulator", action="append", default=[])
    args = parser.parse_args()
    command = [w for w in args.emulator if w] + [args.dctref]
    kind, type_ = args.kind, args.type
    name = f"{kind.upper()}-{'I' * type_ if type_ < 4 else 'IV'}"
    problems = []

    # The reference's own matrices (no rounding, 60 digits): each inverse is
    # the inverse, each orthonormal matrix orthogonal.
    mp = reference.mpmath.mp
    mp.dps = 60
    for n in (2, 3, 4, 5, 8):
        for norm in NORMS + ("ortho-uniform",):
            m = [reference.exact_matrix(kind, type_, norm, inverse, n) for inverse in (False, True)]
            for what, a, b in (("inverse", m[1], m[0]), ("transpose", m[0], m[0]))[
                    :2 if norm == "ortho" else 1]:
                for i in range(n):
                    for j in range(n):
                        ab = sum(a[i][l] * (b[l][j] if what == "inverse" else b[j][l])
                                 for l in range(n))
                        if abs(ab - (i == j)) > mp.mpf(10) ** -50:
                            problems.append(f"the reference's {norm} matrix at N = {n}: its "
                                            f"{what} product is {ab} at ({i}, {j})")

    # The designed ties are ties, in the reference's own terms.
    ties = [t for t in TIES if t[:2] == (kind, type_)]
    for tie_kind, tie_type, norm, inverse, table, k in ties:
        how = []
        reference.transform(tie_kind, tie_type, norm, inverse, table, how)
        if how[k] != "tie":
            problems.append(f"the designed tie {norm} {'inverse ' if inverse else ''}{table} "
                            f"at k = {k} is not one: {how[k]}")

    rng = random.Random(1000 * type_ + (kind == "dst"))
    tables = random_tables(rng) + special_tables() + [t[4] for t in TIES]
    tables = [[float(v) for v in t] for t in tables]
    if kind == "dct" and type_ == 1:
        tables = [t for t in tables if len(t) >= 2]
    text = "".join(" ".join(reference.hex_text(v) for v in t) + "\n" for t in tables)
    compared, decided = 0, {}
    for norm in NORMS:
        for inverse in (False, True):
            words = options(kind, type_, norm, inverse)
            label = " ".join(words)
            result = run_dctref(command, words, text)
            if result.returncode != 0 or result.stderr:
                problems.append(f"{label}: status {result.returncode}: {result.stderr.strip()}")
                continue
            lines = result.stdout.split("\n")
            if len(lines) != len(tables) + 1 or lines[-1] != "":
                problems.append(f"{label}: {len(lines) - 1} lines for {len(tables)} tables")
                continue
            for table, line in zip(tables, lines):
                how = []
                expected = reference.transform(kind, type_, norm, inverse, table, how)
                for h in how:
                    decided[h] = decided.get(h, 0) + 1
                got = [math.nan if t == "nan" else float.fromhex(t) for t in line.split()]
                if len(got) != len(expected):
                    problems.append(f"{label}: {len(got)} values for N = {len(table)}")
                    continue
                for k, (e, g) in enumerate(zip(expected, got)):
                    compared += 1
                    if not same(e, g):
                        problems.append(
                            f"{label}: N = {len(table)}, table {' '.join(map(shown, table[:4]))}"
                            f"{' ...' if len(table) > 4 else ''}: y[{k}] = {shown(g)}, "
                            f"correctly rounded {shown(e)}")

    # A DCT-I of one sample fails at its line; the others take one sample
    # (compared above). No table, no output.
    for norm in NORMS:
        for inverse in (False, True):
            words = options(kind, type_, norm, inverse)
            label = " ".join(words)
            if kind == "dct" and type_ == 1:
                result = run_dctref(command, words, "1 2\n5\n3 4\n")
                first = reference.transform(kind, 1, norm, inverse, [1.0, 2.0])
                got = [float.fromhex(t) for t in result.stdout.split()]
                if result.returncode != 1 or result.stdout.count("\n") != 1 or \
                        len(got) != 2 or not all(map(same, first, got)) or \
                        not result.stderr.startswith("dctref: (standard input):2: "):
                    problems.append(f"{label}: one sample: status {result.returncode}, "
                                    f"output {result.stdout!r}, message {result.stderr!r}")
            result = run_dctref(command, words, "\n# no table\n\n")
            if (result.returncode, result.stdout, result.stderr) != (0, "", ""):
                problems.append(f"{label}: no table: status {result.returncode}, "
                                f"output {result.stdout!r}")

    for problem in problems[:20]:
        print(problem)
    if len(problems) > 20:
        print(f"... and {len(problems) - 20} more")
    counts = ", ".join(f"{v} {k}" for k, v in sorted(decided.items()))
    print(f"{name}: {compared} values of {len(tables)} tables in 3 normalisations and both "
          f"directions compared ({counts}); {len(ties)} designed ties checked; "
          f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
