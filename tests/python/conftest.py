# SPDX-License-Identifier: MIT
"""What the tests of the Python module dctref share: an independent
reference for every transform (its definition evaluated in mpmath at 300
bits and rounded once), the dctref program, SciPy with its known DST
difference, and the bits of arrays."""

import functools
import os
import subprocess

import mpmath
import numpy as np
import pytest
import scipy.fft

import dctref

KINDS = ("dct", "dst")
TYPES = (1, 2, 3, 4)
# (norm, orthogonalize) of every normalisation the module takes.
NORMS = (("backward", None), ("forward", None), ("ortho", None), ("ortho", False))
INVERSE_TYPE = {1: 1, 2: 3, 3: 2, 4: 4}
EPS = np.finfo(float).eps


def bits(values):
    """The 64 bits of each double (each part of a complex one), as unsigned integers."""
    values = np.asarray(values)
    doubles = np.complex128 if np.iscomplexobj(values) else np.float64
    return np.ascontiguousarray(values, dtype=doubles).view(np.uint64)


def function(kind, inverse):
    return getattr(dctref, ("i" if inverse else "") + kind)


# The reference: each definition, term by term, in mpmath.
PRECISION = 300


@functools.lru_cache(maxsize=None)
def weights(kind, type_, n):
    """The matrix w[k][j] of the unnormalised transform, y[k] = sum_j w[k][j] x[j]."""
    with mpmath.workprec(PRECISION):
        trig = mpmath.cospi if kind == "dct" else mpmath.sinpi
        rows = []
        for k in range(n):
            row = []
            for j in range(n):
                if kind == "dct" and type_ == 1:
                    if j == 0:
                        w = mpmath.mpf(1)
                    elif j == n - 1:
                        w = mpmath.mpf((-1) ** k)
                    else:
                        w = 2 * trig(mpmath.mpf(j * k) / (n - 1))
                elif kind == "dct" and type_ == 3 and j == 0:
                    w = mpmath.mpf(1)
                elif kind == "dst" and type_ == 3 and j == n - 1:
                    w = mpmath.mpf((-1) ** k)
                else:
                    numerator, denominator = {
                        ("dct", 2): ((2 * j + 1) * k, 2 * n),
                        ("dct", 3): (j * (2 * k + 1), 2 * n),
                        ("dct", 4): ((2 * j + 1) * (2 * k + 1), 4 * n),
                        ("dst", 1): ((j + 1) * (k + 1), n + 1),
                        ("dst", 2): ((2 * j + 1) * (k + 1), 2 * n),
                        ("dst", 3): ((j + 1) * (2 * k + 1), 2 * n),
                        ("dst", 4): ((2 * j + 1) * (2 * k + 1), 4 * n),
                    }[kind, type_]
                    w = 2 * trig(mpmath.mpf(numerator) / denominator)
                row.append(w)
            rows.append(row)
        return rows


def logical_size(kind, type_, n):
    if type_ == 1:
        return 2 * (n - 1) if kind == "dct" else 2 * (n + 1)
    return 2 * n


def ortho_end_factors(kind, type_, n):
    """(input factors, output factors) by index, of the orthogonal matrix."""
    root2 = mpmath.sqrt(2)
    inputs, outputs = {}, {}
    if kind == "dct" and type_ == 1:
        inputs = {0: root2, n - 1: root2}
        outputs = {0: 1 / root2, n - 1: 1 / root2}
    elif kind == "dct" and type_ == 2:
        outputs = {0: 1 / root2}
    elif kind == "dct" and type_ == 3:
        inputs = {0: root2}
    elif kind == "dst" and type_ == 2:
        outputs = {n - 1: 1 / root2}
    elif kind == "dst" and type_ == 3:
        inputs = {n - 1: root2}
    return inputs, outputs


def exact(kind, type_, norm, orthogonalize, inverse, samples):
    """The correctly rounded transform of a table of doubles, from the definitions."""
    x = [float(v) for v in samples]
    n = len(x)
    if inverse:
        type_ = INVERSE_TYPE[type_]
    with mpmath.workprec(PRECISION):
        size = logical_size(kind, type_, n)
        scale = mpmath.mpf(1)
        inputs, outputs = {}, {}
        if norm == "ortho":
            scale = 1 / mpmath.sqrt(size)
            if orthogonalize is not False:
                inputs, outputs = ortho_end_factors(kind, type_, n)
        elif (norm == "forward") != inverse:  # forward's inverse is unscaled
            scale = mpmath.mpf(1) / size
        w = weights(kind, type_, n)
        result = []
        for k in range(n):
            terms = [w[k][j] * x[j] * inputs.get(j, 1) for j in range(n)]
            value = mpmath.fsum(terms) * scale * outputs.get(k, 1)
            magnitude = mpmath.fsum(abs(t) for t in terms)
            # A sum that cancels exactly comes out within the precision of 0.
            if abs(value) <= magnitude * mpmath.mpf(2) ** (60 - PRECISION):
                value = mpmath.mpf(0)
            result.append(float(value))
        return np.array(result)


# The dctref program of the same build.
PROGRAM = os.environ.get("DCTREF_PROGRAM")


def program(tables, *options):
    """Each table's coefficients from the dctref program, as doubles."""
    if not PROGRAM:
        pytest.fail("DCTREF_PROGRAM does not name the dctref program (CTest sets it)")
    text = "".join(" ".join(float(v).hex() for v in t) + "\n" for t in tables)
    run = subprocess.run([PROGRAM, "--hex", *options], input=text, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    return [np.array([float.fromhex(v) for v in line.split()]) for line in run.stdout.splitlines()]


# SciPy, with the one difference known: SciPy 1.10's orthonormal DST-II puts
# its end factor 1/sqrt(2) on the first output instead of the last, and its
# DST-III on the first input instead of the last (its matrices are then not
# orthogonal). Where SciPy's matrix is not orthogonal, the reference moves the
# factor back.
@functools.lru_cache(maxsize=None)
def scipy_dst_end_factor_first():
    matrix = scipy.fft.dst(np.eye(4), type=2, norm="ortho", axis=0)
    return not np.allclose(matrix @ matrix.T, np.eye(4), rtol=0, atol=1e-12)


def scipy_transform(kind, type_, norm, orthogonalize, inverse, x, axis=-1):
    call = getattr(scipy.fft, ("i" if inverse else "") + kind)
    effective = INVERSE_TYPE[type_] if inverse else type_
    moved = (kind == "dst" and norm == "ortho" and orthogonalize is not False
             and effective in (2, 3) and scipy_dst_end_factor_first())
    if not moved or np.shape(x)[axis] == 1:
        return call(x, type=type_, norm=norm, orthogonalize=orthogonalize, axis=axis)
    x = np.moveaxis(np.array(x, dtype=float), axis, -1)
    root2 = np.sqrt(2.0)
    if effective == 3:  # SciPy multiplies x[0] by sqrt 2 where x[N-1] should be
        x = x.copy()
        x[..., 0] /= root2
        x[..., -1] *= root2
    y = call(x, type=type_, norm=norm, orthogonalize=orthogonalize)
    if effective == 2:  # SciPy divides y[0] by sqrt 2 where y[N-1] should be
        y[..., 0] *= root2
        y[..., -1] /= root2
    return np.moveaxis(y, -1, axis)


def dyadic_table(rng, n):
    """Samples of at most 31 significant bits on one grid: the exact results of
    every transform are then either irrational or doubles, never a midpoint."""
    return rng.integers(-(2 ** 30), 2 ** 30, size=n) / 2.0 ** 20
