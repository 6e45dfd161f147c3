#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Regenerates the reference values of the tests:

    tests/golden_cases.inc        the sample tables (the same everywhere)
    tests/golden_glibc_fma.inc    their coefficients under glibc's cos with FMA
    tests/golden_glibc_sse2.inc   their coefficients under glibc's cos without it
    tests/expected_report.inc     the program's exact output

Run from anywhere, on any machine:

    python3 tests/make_golden.py

It says which reference sets it can make there, makes those and leaves the
others as they are. The coefficients are computed here, outside the C++
program, in Python's IEEE-754 doubles (every operation separately rounded,
never fused) with the platform C library's cos, in the operation order the
routine promises:

    angle = ((2j + 1) * (k * pi)) / (2N),   sum = cos(angle) * x[j] + sum,   X[k] = 2 * sum

So a change of that order, or a fused multiply-add slipped in by a compiler,
changes some bit of some coefficient and fails the golden test. Values are
written as hexadecimal floating-point literals so that they are read back exactly.

A reference set is the bits of cos at every angle the tables use, recorded as a
64-bit digest of those bits; the tests compute the same digest with the cos of
their own process and use the set whose digest matches, or none. A C library
whose cos matched a set's digest would give that set's cosines at every angle,
so the set would be exactly right for it too.

Where the sets come from. glibc on x86-64 picks one of two implementations of
cos when a process starts: one for processors with FMA and AVX2 (glibc-fma),
one without (glibc-sse2), which GLIBC_TUNABLES can also select. There, both are
made (glibc-fma only on a processor that has FMA). Anywhere else, this
machine's cos is compared with the digests already recorded: a match means the
set can be made here (and comes out the same); no match means nothing can be.
Changed tables must be made on x86-64 with FMA, where both sets are reached.

The expected report of the program is formatted here too ("%f" rounds exactly in
both Python and the C library); every set must give the same one.
"""

import json
import math
import os
import platform
import random
import re
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PI = 3.141592653589793  # the double nearest to pi
DBL_MAX = sys.float_info.max
MIN_NORMAL = sys.float_info.min  # 2^-1022
BUILT_IN_TABLE = [0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0]

# The reference sets, in the order the tests list them.
REFERENCE_SETS = ("glibc-fma", "glibc-sse2")
SSE2_TUNABLES = "glibc.cpu.hwcaps=-AVX2,-FMA"

FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3


def fnv1a(digest, value):
    """One double's bits into a 64-bit FNV-1a digest, least significant byte first."""
    (bits,) = struct.unpack("<Q", struct.pack("<d", value))
    for shift in range(0, 64, 8):
        digest = ((digest ^ ((bits >> shift) & 0xFF)) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return digest


def angle(n, k, j):
    return (float(2 * j + 1) * (float(k) * PI)) / float(2 * n)


def dct_ii(x):
    n = len(x)
    out = []
    for k in range(n):
        s = 0.0
        for j in range(n):
            s = math.cos(angle(n, k, j)) * x[j] + s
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


def samples_digest():
    """What the tables are: their sizes and samples, in order."""
    digest = FNV_OFFSET
    for _, x in cases():
        digest = fnv1a(digest, float(len(x)))
        for v in x:
            digest = fnv1a(digest, v)
    return digest


def cosine_digest():
    """The bits of this process's cos at every angle of every table, in the
    order table, k, j (the order tests/golden_references.cpp follows)."""
    digest = FNV_OFFSET
    for _, x in cases():
        n = len(x)
        for k in range(n):
            for j in range(n):
                digest = fnv1a(digest, math.cos(angle(n, k, j)))
    return digest


def literal(value):
    """A C++ literal that reads back as exactly `value`. NaNs are all one: the
    payload and sign of a NaN result are not part of what the routine promises."""
    if math.isnan(value):
        return "kNaN"
    if math.isinf(value):
        return "HUGE_VAL" if value > 0 else "-HUGE_VAL"
    return value.hex()


def values_in_this_process():
    """Everything that depends on the cos implementation."""
    return {
        "cosine_digest": cosine_digest(),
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


def identifier(name):
    return name.replace("-", "_")


def set_file(name):
    return os.path.join(HERE, f"golden_{identifier(name)}.inc")


def recorded_digests(name):
    """(samples digest, cos digest) of the set as last made, or None."""
    try:
        text = open(set_file(name)).read()
    except FileNotFoundError:
        return None
    found = dict(re.findall(r"(kGolden\w+Digest)_\w+ = (0x[0-9a-f]+)", text))
    if len(found) != 2:
        return None
    return int(found["kGoldenSamplesDigest"], 16), int(found["kGoldenCosineDigest"], 16)


def c_array(values):
    lines = []
    for i in range(0, len(values), 3):
        lines.append("    " + " ".join(v + "," for v in values[i:i + 3]))
    return "{\n" + "\n".join(lines) + "\n}"


HEADER = ("// SPDX-License-Identifier: MIT\n"
          "// Generated by tests/make_golden.py; do not edit by hand.\n"
          "// Reference values computed outside the program (see that script).\n")


def cases_file():
    lines = [HEADER, "// The sample tables, the same under every cos.",
             f"constexpr std::uint64_t kGoldenSamplesDigest = {samples_digest():#018x};", ""]
    names = []
    for name, x in cases():
        names.append((name, len(x)))
        lines.append(f"const double kSamples_{name}[] = {c_array([literal(v) for v in x])};")
    lines.append("")
    lines.append(f"constexpr int kGoldenTableCount = {len(names)};")
    lines.append("const GoldenTable kGoldenTables[kGoldenTableCount] = {")
    for name, n in names:
        lines.append(f'    {{"{name}", {n}, kSamples_{name}}},')
    lines.append("};")
    return "\n".join(lines) + "\n"


def reference_file(name, values):
    tag = identifier(name)
    lines = [HEADER, f"// The coefficients of the tables of golden_cases.inc under the {name} cos.",
             f"constexpr std::uint64_t kGoldenSamplesDigest_{tag} = {samples_digest():#018x};",
             f"constexpr std::uint64_t kGoldenCosineDigest_{tag} = {values['cosine_digest']:#018x};",
             ""]
    pointers = []
    for case, x in cases():
        lines.append(f"const double kCoefficients_{tag}_{case}[{len(x)}] = "
                     f"{c_array(values['coefficients'][case])};")
        pointers.append(f"kCoefficients_{tag}_{case}")
    lines.append("")
    lines.append(f"const double *const kCoefficients_{tag}[kGoldenTableCount] = {{")
    lines.extend(f"    {p}," for p in pointers)
    lines.append("};")
    return "\n".join(lines) + "\n"


def expected_report(report):
    return (HEADER + "// The program's exact standard output for its built-in table.\n"
            f'const char kExpectedReport[] = "{report}";\n')


def reachable_sets():
    """{set name: (how it was reached, values)} for the sets this machine can make."""
    as_it_runs = values_under(None)
    if platform.machine() == "x86_64" and platform.libc_ver()[0] == "glibc":
        masked = values_under(SSE2_TUNABLES)
        found = {"glibc-sse2": (f"GLIBC_TUNABLES={SSE2_TUNABLES}", masked)}
        if as_it_runs["cosine_digest"] != masked["cosine_digest"]:
            found["glibc-fma"] = ("this machine's cos as it runs", as_it_runs)
        else:
            print("glibc-fma: not reachable here (this processor has no FMA and AVX2, so glibc "
                  "runs its other cos)")
        return found
    for name in REFERENCE_SETS:
        if recorded_digests(name) == (samples_digest(), as_it_runs["cosine_digest"]):
            return {name: ("this machine's cos, which matches the recorded digest", as_it_runs)}
    print(f"this machine's cos ({platform.machine()}, {' '.join(platform.libc_ver()) or 'libc?'}, "
          f"digest {as_it_runs['cosine_digest']:#018x}) matches no recorded reference set "
          f"for these tables")
    return {}


def write(path, text):
    with open(path, "w") as out:
        out.write(text)
    print(f"wrote {os.path.relpath(path)}")


def main():
    if sys.argv[1:] == ["--values"]:
        json.dump(values_in_this_process(), sys.stdout)
        return
    if sys.argv[1:]:
        sys.exit(__doc__)
    found = reachable_sets()
    for name in REFERENCE_SETS:
        if name in found:
            print(f"{name}: made ({found[name][0]})")
        else:
            print(f"{name}: not made here; {os.path.relpath(set_file(name))} left as it is")
    write(os.path.join(HERE, "golden_cases.inc"), cases_file())
    for name in REFERENCE_SETS:
        if name in found:
            write(set_file(name), reference_file(name, found[name][1]))
    reports = {values["report"] for _, values in found.values()}
    if len(reports) > 1:
        sys.exit("the report differs between cos implementations")
    if reports:
        write(os.path.join(HERE, "expected_report.inc"), expected_report(reports.pop()))
    stale = [name for name in REFERENCE_SETS if name not in found and
             (recorded_digests(name) or (None,))[0] != samples_digest()]
    if stale:
        sys.exit(f"{', '.join(stale)}: made for other tables; make them on x86-64 with FMA")


if __name__ == "__main__":
    main()
