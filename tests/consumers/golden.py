# SPDX-License-Identifier: MIT
"""The golden tables and their reference sets, read from the files that
tests/make_golden.py writes (tests/golden_cases.inc, tests/golden_glibc_*.inc)."""

import math
import os
import re
import struct

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
REFERENCE_SETS = ("glibc-fma", "glibc-sse2")
_LITERAL = r"-?0x[0-9a-fp.+-]+|kNaN|-?HUGE_VAL"


def _value(text):
    if text == "kNaN":
        return math.nan
    if text.endswith("HUGE_VAL"):
        return -math.inf if text.startswith("-") else math.inf
    return float.fromhex(text)


def _arrays(path, prefix):
    text = open(os.path.join(TESTS, path)).read()
    return {name: [_value(v) for v in re.findall(_LITERAL, body)]
            for name, body in re.findall(prefix + r"(\w+)\[\d*\] = \{([^}]*)\}", text)}


def tables():
    """[(name, samples)] in the order of the tests."""
    samples = _arrays("golden_cases.inc", "kSamples_")
    order = re.findall(r'\{"(\w+)", \d+, kSamples_', open(os.path.join(TESTS, "golden_cases.inc")).read())
    return [(name, samples[name]) for name in order]


def coefficients(reference_set):
    """{table name: coefficients} of one reference set."""
    tag = reference_set.replace("-", "_")
    return _arrays(f"golden_{tag}.inc", f"kCoefficients_{tag}_")


def bits(value):
    """The 16 hexadecimal digits of a double; every NaN is one NaN."""
    if math.isnan(value):
        return "nan"
    return struct.pack(">d", value).hex()


def from_bits(digits):
    """The double whose bits are these 16 hexadecimal digits."""
    return struct.unpack(">d", bytes.fromhex(digits))[0]
