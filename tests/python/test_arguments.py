# SPDX-License-Identifier: MIT
"""Every argument of the module with SciPy's meaning, and every error with
SciPy's exception type and a message in words."""

import os

import numpy as np
import pytest
import scipy.fft

import dctref
from conftest import bits

X = np.array([0.25, -1.5, 3.0, 0.125, 2.0, -0.75, 1.0, 0.5])
ONE_AXIS = ("dct", "idct", "dst", "idst")
SEVERAL_AXES = ("dctn", "idctn", "dstn", "idstn")


def same(a, b):
    return a.shape == b.shape and bits(a).tolist() == bits(b).tolist()


@pytest.mark.parametrize("name", ONE_AXIS)
def test_positional_order_is_scipy_s(name):
    f = getattr(dctref, name)
    assert same(f(X, 3, 6, 0, "forward", True, 1, None), f(X, type=3, n=6, axis=0,
                                                            norm="forward"))
    with pytest.raises(TypeError):
        f(X, 2, None, -1, None, False, None, None, True)  # direct is keyword-only
    with pytest.raises(TypeError):
        f(X, typo=1)
    with pytest.raises(TypeError):
        f()


def test_direct_only_on_dct():
    assert same(dctref.dct(X, direct=False), dctref.dct(X))
    for name in ("idct", "dst", "idst") + SEVERAL_AXES:
        with pytest.raises(TypeError):
            getattr(dctref, name)(X, direct=True)


@pytest.mark.parametrize("arguments", [dict(type=1), dict(type=3), dict(norm="forward"),
                                       dict(norm="ortho"), dict(norm="ortho", orthogonalize=False),
                                       dict(orthogonalize=True)])
def test_direct_refuses_other_transforms(arguments):
    with pytest.raises((ValueError, NotImplementedError)) as raised:
        dctref.dct(X, direct=True, **arguments)
    assert raised.type is NotImplementedError or "direct=True" in str(raised.value)


@pytest.mark.parametrize("name", ONE_AXIS + SEVERAL_AXES)
def test_type(name):
    f = getattr(dctref, name)
    word = "DST" if "dst" in name else "DCT"
    for bad in (0, 5, -1, 2 ** 70):
        with pytest.raises(ValueError, match=f"invalid {word} type"):
            f(X, type=bad)
    for bad in ("2", 2.0, None):
        with pytest.raises(TypeError, match="type must be an integer"):
            f(X, type=bad)
    assert same(f(X, type=True), f(X, type=1))
    assert same(f(X, type=np.int64(3)), f(X, type=3))
    assert same(f(X), f(X, type=2))


@pytest.mark.parametrize("name", ONE_AXIS + SEVERAL_AXES)
def test_norm(name):
    f = getattr(dctref, name)
    for bad in ("bad", "Ortho", 3, b"ortho"):
        with pytest.raises(ValueError, match="Invalid norm value"):
            f(X, norm=bad)
    assert same(f(X, norm=None), f(X, norm="backward"))
    assert not same(f(X, norm="forward"), f(X, norm="backward"))


def test_forward_and_backward_differ_by_the_logical_size():
    # Exact where the logical size is a power of two: 2N = 16.
    assert same(dctref.dct(X, norm="forward"), dctref.dct(X) / 16)
    assert same(dctref.idct(X, norm="backward"), dctref.idct(X, norm="forward") / 16)
    assert same(dctref.dst(X, type=1, n=7, norm="forward"), dctref.dst(X, type=1, n=7) / 16)


def test_orthogonalize():
    # Without end factors (type IV, DST-I) it changes nothing.
    for f, type_ in ((dctref.dct, 4), (dctref.dst, 4), (dctref.dst, 1)):
        for norm in ("backward", "forward"):
            assert same(f(X, type=type_, norm=norm, orthogonalize=True),
                        f(X, type=type_, norm=norm))
            assert same(f(X, type=type_, norm=norm, orthogonalize=False),
                        f(X, type=type_, norm=norm))
    # Types with end factors: only under ortho.
    for f, type_ in ((dctref.dct, 1), (dctref.dct, 2), (dctref.idct, 3), (dctref.dst, 2)):
        with pytest.raises(NotImplementedError, match="orthogonalize=True"):
            f(X, type=type_, orthogonalize=True)
        assert same(f(X, type=type_, orthogonalize=False), f(X, type=type_))


def test_ortho_without_end_factors():
    # The DCT-II's end factor is on y[0] alone: the uniform factor differs there only.
    uniform = dctref.dct(X, norm="ortho", orthogonalize=False)
    assert not same(uniform[:1], dctref.dct(X, norm="ortho")[:1])
    assert same(uniform[1:], dctref.dct(X, norm="ortho")[1:])
    assert same(dctref.dct(X, norm="ortho", orthogonalize=True), dctref.dct(X, norm="ortho"))
    # The DST-III's is on x[N-1]: a table that ends in 0 does not see it.
    ends_in_zero = np.append(X[:-1], 0.0)
    assert same(dctref.dst(ends_in_zero, type=3, norm="ortho", orthogonalize=False),
                dctref.dst(ends_in_zero, type=3, norm="ortho"))
    assert not same(dctref.dst(X, type=3, norm="ortho", orthogonalize=False),
                    dctref.dst(X, type=3, norm="ortho"))


@pytest.mark.parametrize("name", ONE_AXIS)
def test_axis(name):
    f = getattr(dctref, name)
    x = np.arange(12.0).reshape(3, 4)
    assert same(f(x, axis=0), f(x, axis=-2))
    assert same(f(x), f(x, axis=1))
    assert same(f(x, axis=np.int32(0)), f(x, axis=0))
    for bad in (2, -3, 10 ** 30):
        with pytest.raises(np.AxisError) as raised:
            f(x, axis=bad)
        assert isinstance(raised.value, ValueError) and isinstance(raised.value, IndexError)
        assert "out of bounds" in str(raised.value)
    with pytest.raises(TypeError, match="axis must be an integer"):
        f(x, axis=1.0)
    with pytest.raises(np.AxisError):
        f(3.0)  # a 0-d array has no axis


@pytest.mark.parametrize("name", ONE_AXIS)
def test_n(name):
    f = getattr(dctref, name)
    for bad in (0, -1, -(2 ** 70)):
        with pytest.raises(ValueError, match=r"invalid number of data points \(-?\d+\) specified"):
            f(X, n=bad)
    with pytest.raises(ValueError, match="more than the library takes"):
        f(X, n=2 ** 31)
    with pytest.raises(TypeError, match="n must be an integer"):
        f(X, n=2.5)
    with pytest.raises(ValueError, match=r"invalid number of data points \(0\)"):
        f(np.zeros((3, 0)))
    with pytest.raises(ValueError, match=r"invalid number of data points \(0\)"):
        f([])
    assert same(f(X, n=np.int16(12)), f(np.concatenate([X, np.zeros(4)])))
    assert same(f(X, n=5), f(X[:5]))
    assert same(f(X, n=None), f(X))
    # No line at all: nothing to transform, the shape of SciPy's result.
    assert f(np.zeros((0, 3))).shape == (0, 3)
    assert f(np.zeros((0, 3)), n=5).shape == (0, 5)
    assert same(f(np.zeros((2, 0)), n=3), np.zeros((2, 3)))


def test_a_dct_i_of_one_sample():
    for call in (lambda: dctref.dct(np.ones(1), type=1), lambda: dctref.dct(X, type=1, n=1),
                 lambda: dctref.idct(np.ones((4, 1)), type=1),
                 lambda: dctref.dctn(np.ones((3, 4)), type=1, s=(3, 1)),
                 lambda: dctref.idctn(np.ones((1, 4)), type=1)):
        with pytest.raises(ValueError, match="DCT-I needs at least 2 samples"):
            call()
    # DST-I and the other types take one sample.
    assert same(dctref.dst(np.array([3.0]), type=1), np.array([6.0]))
    assert same(dctref.dct(np.array([3.0]), type=2), np.array([6.0]))


@pytest.mark.parametrize("name", ONE_AXIS + SEVERAL_AXES)
def test_workers(name):
    f = getattr(dctref, name)
    x = np.random.default_rng(2).standard_normal((16, 8))
    processors = os.sysconf("SC_NPROCESSORS_ONLN")
    with pytest.raises(ValueError, match="workers must not be zero"):
        f(x, workers=0)
    with pytest.raises(ValueError, match="workers value out of range"):
        f(x, workers=-processors - 1)
    with pytest.raises(TypeError, match="workers must be an integer"):
        f(x, workers=2.0)
    for workers in (None, 1, 3, -1, -processors, 1000):
        assert same(f(x, workers=workers), f(x))


def test_overwrite_x_leaves_x_alone():
    x = X.copy()
    y = dctref.dct(x, overwrite_x=True)
    assert same(x, X) and y is not x
    with pytest.raises(ZeroDivisionError):
        dctref.dct(X, overwrite_x=Truthless())


class Truthless:
    def __bool__(self):
        raise ZeroDivisionError


@pytest.mark.parametrize("name", SEVERAL_AXES)
def test_s_and_axes(name):
    f = getattr(dctref, name)
    one = getattr(dctref, name[:-1])
    x = np.random.default_rng(7).standard_normal((3, 4, 5))
    assert same(f(x), one(one(one(x, axis=0), axis=1), axis=2))
    assert same(f(x, axes=(2, 0)), one(one(x, axis=2), axis=0))
    assert same(f(x, axes=1), one(x, axis=1))
    assert same(f(x, s=(6, 2)), one(one(x, n=6, axis=1), n=2, axis=2))  # the last len(s) axes
    assert same(f(x, s=7), one(x, n=7, axis=2))
    assert same(f(x, s=(-1, 3), axes=(0, 1)), one(one(x, axis=0), n=3, axis=1))
    assert same(f(x, axes=[]), x)
    assert f(np.arange(3), axes=()).dtype == np.float64
    assert same(f(np.float64(2.5), axes=[]), np.array(2.5))
    with pytest.raises(ValueError, match="all axes must be unique"):
        f(x, axes=(0, -3))
    with pytest.raises(ValueError, match="same length"):
        f(x, s=(2,), axes=(0, 1))
    with pytest.raises(ValueError, match="exceeds dimensionality"):
        f(x, axes=(0, 1, 2, 0))
    with pytest.raises(ValueError, match="more axes than are present"):
        f(x, s=(2, 2, 2, 2))
    with pytest.raises(np.AxisError):
        f(x, axes=(3,))
    with pytest.raises(ValueError, match=r"invalid number of data points \(0\)"):
        f(x, s=(0, 2))
    with pytest.raises(TypeError, match="axes must be an integer"):
        f(x, axes=(1.0,))
    with pytest.raises(TypeError):
        f(x, s="ab")
    with pytest.raises(TypeError):
        f(x, 2, None, None, None, False, None, False)  # orthogonalize is keyword-only


def test_samples_converted_exactly_or_refused():
    big = 2 ** 53 + 1
    for x, value in ((np.array([1, big], dtype=np.int64), big), (np.array([big], dtype=np.uint64), big),
                     (np.array([2 ** 64 - 1], dtype=np.uint64), 2 ** 64 - 1),
                     (np.array([-(2 ** 63) + 1]), -(2 ** 63) + 1),
                     (np.array([1, big], dtype=object), big), ([0, 2 ** 70 + 1], 2 ** 70 + 1),
                     ([np.int64(big)], big), (np.array([[3], [big]])[:, 0], big)):
        with pytest.raises(ValueError, match=f"x holds {value}, which has no exact double"):
            dctref.dct(x)
    # Integers of every width with an exact double are taken as they are.
    exact_ones = [2 ** 62, -(2 ** 63), 2 ** 53, -(2 ** 53) - 2, 3]
    assert same(dctref.dct(np.array(exact_ones, dtype=np.int64)),
                dctref.dct(np.array(exact_ones, dtype=float)))
    assert same(dctref.dct(np.array([2 ** 64 - 2 ** 11], dtype=np.uint64)),
                dctref.dct(np.array([2.0 ** 64 - 2 ** 11])))
    assert same(dctref.dct([2 ** 70, 1]), dctref.dct([2.0 ** 70, 1.0]))
    if np.finfo(np.longdouble).nmant > 52:
        with pytest.raises(ValueError, match="has no exact double"):
            dctref.dct(np.array([1, 1 + np.longdouble(2) ** -60]))
        with pytest.raises(ValueError, match="has no exact double"):
            dctref.dct(np.array([np.longdouble(2) ** 2000]))
    assert same(dctref.dct(np.array([0.1, np.nan], dtype=np.longdouble)),
                dctref.dct(np.array([0.1, np.nan])))


def test_input_that_holds_no_numbers():
    for x in (np.array(["1.5", "2"]), np.array([1, 2], dtype="datetime64[D]"),
              np.zeros(2, dtype=[("a", float)]), np.array([b"ab"])):
        with pytest.raises(TypeError, match="x must hold numbers"):
            dctref.dct(x)
    with pytest.raises((ValueError, TypeError)):
        dctref.dct(np.array(["a", 1.0], dtype=object))


def test_memory():
    # Petabytes of output: refused as SciPy refuses it.
    lines = np.broadcast_to(np.zeros(1), (2 ** 20, 1))
    with pytest.raises(MemoryError):
        dctref.dct(lines, n=2 ** 27)
    with pytest.raises(MemoryError):
        scipy.fft.dct(lines, n=2 ** 27)


def test_docstrings_say_what_the_functions_guarantee():
    assert "correctly rounded" in dctref.dct.__doc__
    assert "direct=True" in dctref.dct.__doc__
    assert "(x, type=2, n=None, axis=-1, norm=None, overwrite_x=False" in dctref.dct.__text_signature__
    for name in SEVERAL_AXES:
        doc = getattr(dctref, name).__doc__
        assert "NOT the correctly rounded value of the whole" in doc, name
    assert dctref.__version__.count(".") == 2
