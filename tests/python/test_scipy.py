# SPDX-License-Identifier: MIT
"""The module against scipy.fft, an independent implementation with its own
rounding: within a few N·ε of the largest output, with SciPy's one known
difference (the orthonormal DST-II and DST-III's end factor) accounted for."""

import numpy as np
import pytest
import scipy.fft

import dctref
from conftest import (EPS, KINDS, NORMS, TYPES, function, scipy_dst_end_factor_first,
                      scipy_transform)

SIZES = list(range(1, 10)) + [16, 31, 64, 100, 255]


@pytest.mark.parametrize("inverse", [False, True], ids=["forward", "inverse"])
@pytest.mark.parametrize("norm,orthogonalize", NORMS, ids=["backward", "forward", "ortho",
                                                           "ortho-uniform"])
@pytest.mark.parametrize("type_", TYPES)
@pytest.mark.parametrize("kind", KINDS)
def test_within_a_few_n_eps_of_scipy(kind, type_, norm, orthogonalize, inverse):
    rng = np.random.default_rng([type_, inverse, len(norm)])
    transform = function(kind, inverse)
    for n in SIZES:
        if kind == "dct" and type_ == 1 and n == 1:
            continue
        x = rng.standard_normal((3, n))
        got = transform(x, type=type_, norm=norm, orthogonalize=orthogonalize)
        want = scipy_transform(kind, type_, norm, orthogonalize, inverse, x)
        tolerance = 4 * n * EPS * np.abs(want).max()
        assert np.abs(got - want).max() <= tolerance, (n, np.abs(got - want).max() / tolerance)


def test_dct_iv_orthonormal_along_axis_0():
    x = np.random.default_rng(8).random((8, 100))
    difference = dctref.dct(x, type=4, norm="ortho", axis=0) - scipy.fft.dct(
        x, type=4, norm="ortho", axis=0)
    assert np.abs(difference).max() < 1e-14


@pytest.mark.parametrize("type_", [2, 3])
def test_orthonormal_dst_is_orthogonal(type_):
    """The reason for the one difference with SciPy: the module's matrix is
    orthogonal, and where SciPy's is not, its end factor sits at the other end."""
    for n in (2, 3, 5, 8):
        matrix = dctref.dst(np.eye(n), type=type_, norm="ortho", axis=0)
        assert np.allclose(matrix @ matrix.T, np.eye(n), rtol=0, atol=8 * n * EPS)
        theirs = scipy.fft.dst(np.eye(n), type=type_, norm="ortho", axis=0)
        if scipy_dst_end_factor_first():
            moved = np.ones(n)
            moved[0], moved[-1] = np.sqrt(2), 1 / np.sqrt(2)
            if type_ == 2:
                theirs = theirs * moved[:, None]
            else:
                theirs = theirs / moved[None, :]
        assert np.allclose(matrix, theirs, rtol=0, atol=8 * n * EPS)


def test_along_every_axis_of_a_3d_array():
    x = np.random.default_rng(3).standard_normal((4, 5, 6))
    for axis in (0, 1, 2, -1, -3):
        for name in ("dct", "idct", "dst", "idst"):
            got = getattr(dctref, name)(x, type=2, axis=axis)
            want = getattr(scipy.fft, name)(x, type=2, axis=axis)
            assert np.abs(got - want).max() <= 16 * EPS * np.abs(want).max()


@pytest.mark.parametrize("name", ["dctn", "idctn", "dstn", "idstn"])
def test_n_dimensional_within_a_few_n_eps_of_scipy(name):
    x = np.random.default_rng(4).standard_normal((5, 6, 7))
    for type_ in TYPES:
        for s, axes in ((None, None), ((4, 9), (0, 2)), ((3,), None), (None, (1,))):
            got = getattr(dctref, name)(x, type=type_, s=s, axes=axes, norm="forward")
            want = getattr(scipy.fft, name)(x, type=type_, s=s, axes=axes, norm="forward")
            assert got.shape == want.shape
            assert np.abs(got - want).max() <= 64 * EPS * np.abs(want).max(), (type_, s, axes)


def test_complex_input_as_scipy():
    rng = np.random.default_rng(5)
    z = rng.standard_normal((4, 9)) + 1j * rng.standard_normal((4, 9))
    got = dctref.dct(z, type=3, n=12)
    want = scipy.fft.dct(z, type=3, n=12)
    assert got.dtype == np.complex128
    assert np.abs(got - want).max() <= 64 * EPS * np.abs(want).max()


def test_padding_and_truncation_as_scipy():
    x = np.random.default_rng(6).standard_normal((3, 10))
    for n in (1, 4, 10, 17):
        for type_ in (2, 3, 4):
            got = dctref.dst(x, type=type_, n=n, axis=1)
            want = scipy.fft.dst(x, type=type_, n=n, axis=1)
            assert got.shape == want.shape == (3, n)
            assert np.abs(got - want).max() <= 4 * n * EPS * np.abs(want).max()
