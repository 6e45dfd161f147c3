#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Regenerates the reference values of the tests: tests/golden_values.inc (samples
and coefficients) and tests/expected_report.inc (the program's exact output).

Run from anywhere, on an x86-64 processor with FMA and AVX2:

    python3 tests/make_golden.py

The coefficients are computed here, outside the C++ program, in Python's IEEE-754
doubles (every operation separately rounded, never fused) with the platform C
library's cos, in the operation order the routine promises:

    angle = ((2j + 1) * (k * pi)) / (2N),   sum = cos(angle) * x[j] + sum,   X[k] = 2 * sum

So a change of that order, or a fused multiply-add slipped in by a compiler,
changes some bit of some coefficient and fails the golden test. Values are
written as hexadecimal floating-point literals so that they are read back exactly.

glibc on x86-64 picks one of two implementations of cos when a process starts:
one for processors with FMA and AVX2, one without. They differ in the last bit
for a small share of arguments, so the coefficients are computed under both: once
as the machine runs, once with GLIBC_TUNABLES masking FMA and AVX2. A probe
argument on which the two differ lets the test tell which one it is running with.

The expected report of the program is formatted here too ("%f" rounds exactly in
both Python and the C library); it is the same under both implementations.
"""

import json
import math
import os
import random
import subprocess
import sys

PI = 3.141592653589793  # the double nearest to pi
DBL_MAX = sys.float_info.max
MIN_NORMAL = sys.float_info.min  # 2^-1022
BUILT_IN_TABLE = [0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0]

# An argument on which glibc 2.36's two cos implementations give different bits.
PROBE_ARGUMENT = float.fromhex("0x1.e58faefaeb78cp+2")

# The C library's cosine implementations, in the order of the tables written.
COSINE_PATHS = (
    ("fma", None),
    ("sse2", "glibc.cpu.hwcaps=-AVX2,-FMA"),
)


def dct_ii(x):
    n = len(x)
    out = []
    for k in range(n):
        k_pi = float(k) * PI
        s = 0.0
        for j in range(n):
            angle = (float(2 * j + 1) * k_pi) / float(2 * n)
            s = math.cos(angle) * x[j] + s
        out.append(2.0 * s)
    return out


def random_table(n, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def cases():
    yield "built_in_table", BUILT_IN_TABLE
    yield "one_sample", [0.7]
    yield "two_samples", random_table(2, 2)
    yield "three_samples", random_table(3, 3)
    yield "five_samples", random_table(5, 5)
    yield "negative_zeros", [-0.0] * 4
    yield "sixteen_samples", random_table(16, 16)
    yield "thirty_seven_samples", random_table(37, 37)
    yield "large_magnitudes", [1e300, -3e-300, 7.5e150, -2.0**-1074, 123456.789, -1e-5]
    # The edges of the double range. Subnormal samples and results are lost to a
    # process that flushes them to zero; products that overflow, or a running sum
    # that does, show where the factor 2 is applied and in which order the terms
    # are added; +0.0 + -0.0 is +0.0, so no coefficient is ever -0.0.
    yield "subnormal_samples", [3e-310, -1e-310]
    yield "subnormal_products", [MIN_NORMAL, MIN_NORMAL, -MIN_NORMAL, 0.5 * MIN_NORMAL]
    yield "max_minus_max", [DBL_MAX, -DBL_MAX]
    yield "running_sum_overflows", [DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, 1.0]
    yield "mixed_signed_zeros", [-0.0, 0.0, -0.0, -0.0, 0.0]
    # cos(fl(pi/2)) is 6.1e-17, not 0, so an infinity times it stays infinite.
    yield "infinity", [0.0, math.inf, 0.0]
    yield "infinities_of_both_signs", [math.inf, -math.inf]
    yield "nan_sample", [1.0, math.nan, -2.0]
    yield "two_hundred_fifty_six_samples", random_table(256, 256)


def literal(value):
    """A C++ literal that reads back as exactly `value`. NaNs are all one: the
    payload and sign of a NaN result are not part of what the routine promises."""
    if math.isnan(value):
        return "kNaN"
    if math.isinf(value):
        return "HUGE_VAL" if value > 0 else "-HUGE_VAL"
    return value.hex()


def values_in_this_process():
    """Everything that depends on the cos implementation, as C++ literals."""
    return {
        "probe": math.cos(PROBE_ARGUMENT).hex(),
        "coefficients": {name: [literal(v) for v in dct_ii(x)] for name, x in cases()},
        "report": "".join("Results[%d] = %f.\\n" % (i, v)
                          for i, v in enumerate(dct_ii(BUILT_IN_TABLE))),
    }


def values_under(tunables):
    env = dict(os.environ)
    env.pop("GLIBC_TUNABLES", None)
    if tunables:
        env["GLIBC_TUNABLES"] = tunables
    result = subprocess.run([sys.executable, os.path.abspath(__file__), "--values"], env=env,
                            check=True, capture_output=True, text=True)
    return json.loads(result.stdout)


def c_array(values):
    lines = []
    for i in range(0, len(values), 3):
        lines.append("    " + " ".join(v + "," for v in values[i:i + 3]))
    return "{\n" + "\n".join(lines) + "\n}"


HEADER = ("// SPDX-License-Identifier: MIT\n"
          "// Generated by tests/make_golden.py; do not edit by hand.\n"
          "// Reference values computed outside the program (see that script).\n")


def golden_values(per_path):
    lines = [HEADER]
    paths = ", ".join(f'"{name}"' for name, _ in COSINE_PATHS)
    lines.append(f"constexpr int kCosinePathCount = {len(COSINE_PATHS)};")
    lines.append(f"const char *const kCosinePathNames[kCosinePathCount] = {{{paths}}};")
    lines.append("const double kNaN = std::numeric_limits<double>::quiet_NaN();")
    lines.append(f"const double kProbeArgument = {PROBE_ARGUMENT.hex()};")
    probes = ", ".join(values["probe"] for values in per_path)
    lines.append(f"const double kProbeCosine[kCosinePathCount] = {{{probes}}};")
    lines.append("")
    names = []
    for name, x in cases():
        names.append((name, len(x)))
        lines.append(f"const double kSamples_{name}[] = {c_array([literal(v) for v in x])};")
        for (path, _), values in zip(COSINE_PATHS, per_path):
            lines.append(f"const double kCoefficients_{name}_{path}[] = "
                         f"{c_array(values['coefficients'][name])};")
        lines.append("")
    lines.append("const GoldenCase kGoldenCases[] = {")
    for name, n in names:
        pointers = ", ".join(f"kCoefficients_{name}_{path}" for path, _ in COSINE_PATHS)
        lines.append(f'    {{"{name}", {n}, kSamples_{name}, {{{pointers}}}}},')
    lines.append("};")
    return "\n".join(lines) + "\n"


def expected_report(report):
    return (HEADER + "// The program's exact standard output for its built-in table.\n"
            f'const char kExpectedReport[] = "{report}";\n')


def main():
    if sys.argv[1:] == ["--values"]:
        json.dump(values_in_this_process(), sys.stdout)
        return
    per_path = [values_under(tunables) for _, tunables in COSINE_PATHS]
    if len({values["probe"] for values in per_path}) != len(per_path):
        sys.exit("the cos implementations could not be told apart: run this on an x86-64 "
                 "processor with FMA and AVX2, with glibc")
    reports = {values["report"] for values in per_path}
    if len(reports) != 1:
        sys.exit("the report differs between cos implementations")
    here = os.path.dirname(os.path.abspath(__file__))
    for name, text in (("golden_values.inc", golden_values(per_path)),
                       ("expected_report.inc", expected_report(reports.pop()))):
        with open(os.path.join(here, name), "w") as out:
            out.write(text)


if __name__ == "__main__":
    main()
