# SPDX-License-Identifier: MIT
"""The module's bits: every transform against its definition evaluated
independently (mpmath) and rounded once; DCT-II against the dctref program
(DCT_II_exact, and DCT_II with direct=True)."""

import numpy as np
import pytest

import dctref
from conftest import KINDS, NORMS, TYPES, bits, dyadic_table, exact, function, program

SIZES = list(range(1, 13)) + [15, 16, 17, 32]


@pytest.mark.parametrize("inverse", [False, True], ids=["forward", "inverse"])
@pytest.mark.parametrize("norm,orthogonalize", NORMS, ids=["backward", "forward", "ortho",
                                                           "ortho-uniform"])
@pytest.mark.parametrize("type_", TYPES)
@pytest.mark.parametrize("kind", KINDS)
def test_bits_equal_the_definition(kind, type_, norm, orthogonalize, inverse):
    rng = np.random.default_rng([type_, len(norm), inverse, orthogonalize is None])
    transform = function(kind, inverse)
    for n in SIZES:
        if kind == "dct" and type_ == 1 and n == 1:
            continue
        for x in (dyadic_table(rng, n), np.eye(n)[n // 2]):
            got = transform(x, type=type_, norm=norm, orthogonalize=orthogonalize)
            want = exact(kind, type_, norm, orthogonalize, inverse, x)
            assert bits(got).tolist() == bits(want).tolist(), (n, x.tolist(), got, want)


def test_exact_zeros_are_positive_zero():
    # A constant: every DCT-II coefficient but the first is exactly 0.
    y = dctref.dct(np.full(12, -3.0))
    assert y[0] == -72.0
    assert bits(y[1:]).tolist() == [0] * 11
    # Antisymmetric samples: the even coefficients are exactly 0, +0.0.
    y = dctref.dct(np.array([1.5, -2.25, 2.25, -1.5]), type=2)
    assert bits(y[0::2]).tolist() == [0, 0]


def random_tables(rng):
    """Doubles of every magnitude and sign, of many sizes."""
    tables = []
    for n in list(range(1, 40)) + [64, 100, 127, 256]:
        tables.append(rng.standard_normal(n) * 2.0 ** rng.integers(-40, 40, size=n))
    return tables


def test_dct_ii_bits_equal_the_program():
    tables = random_tables(np.random.default_rng(18))
    for x, want in zip(tables, program(tables)):
        assert bits(dctref.dct(x)).tolist() == bits(want).tolist(), len(x)
        assert bits(dctref.dct(x, norm="backward")).tolist() == bits(want).tolist()


def test_direct_bits_equal_the_program_direct():
    tables = random_tables(np.random.default_rng(1018))
    for x, want in zip(tables, program(tables, "--direct")):
        assert bits(dctref.dct(x, direct=True)).tolist() == bits(want).tolist(), len(x)


def test_direct_is_the_readme_report():
    samples = [0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0]
    # The program DCT-II's report, to six decimals (README.md).
    report = [-1.470000, 1.451042, 2.354871, 0.691754, 0.275772, -0.857160, -0.615697, -0.625964]
    assert [round(v, 6) for v in dctref.dct(samples, direct=True)] == report
    # One ulp apart at X[0]: the direct sum is not the correctly rounded one.
    assert dctref.dct(samples, direct=True)[0] != dctref.dct(samples)[0]


# The program's options for the family.
def program_options(kind, type_, norm, inverse):
    options = [f"--type={type_}", f"--norm={norm}"]
    return options + (["--dst"] if kind == "dst" else []) + (["--inverse"] if inverse else [])


@pytest.mark.parametrize("inverse", [False, True], ids=["forward", "inverse"])
@pytest.mark.parametrize("norm", ["backward", "forward", "ortho"])
@pytest.mark.parametrize("type_", TYPES)
@pytest.mark.parametrize("kind", KINDS)
def test_family_bits_equal_the_program(kind, type_, norm, inverse):
    options = program_options(kind, type_, norm, inverse)
    tables = [t for t in random_tables(np.random.default_rng(type_))
              if not (kind == "dct" and type_ == 1 and len(t) == 1)]
    transform = function(kind, inverse)
    for x, want in zip(tables, program(tables, *options)):
        got = transform(x, type=type_, norm=norm)
        assert bits(got).tolist() == bits(want).tolist(), len(x)
