# SPDX-License-Identifier: MIT
"""Arrays of every layout and element type: each gives the bits of the same
samples as a contiguous float64 array."""

import numpy as np
import pytest

import dctref
from conftest import bits

RNG = np.random.default_rng(11)
BASE = RNG.standard_normal((6, 10))


def same(a, b):
    return a.shape == b.shape and a.dtype == b.dtype and bits(a).tolist() == bits(b).tolist()


VIEWS = {
    "every other column": lambda a: a[:, ::2],
    "every third row": lambda a: a[::3],
    "reversed": lambda a: a[::-1, ::-1],
    "reversed columns": lambda a: a[:, ::-1],
    "Fortran order": np.asfortranarray,
    "transposed": lambda a: a.T,
    "a column": lambda a: a[:, 3],
    "broadcast": lambda a: np.broadcast_to(a[0], (4, 10)),
}


@pytest.mark.parametrize("view", VIEWS.values(), ids=VIEWS.keys())
@pytest.mark.parametrize("name", ["dct", "idct", "dst", "idst"])
def test_strided_views(view, name):
    f = getattr(dctref, name)
    x = view(BASE)
    copy = np.ascontiguousarray(x)
    for axis in range(-x.ndim, x.ndim):
        for type_ in (1, 2, 3, 4):
            for n in (None, 3, 13):
                assert same(f(x, type=type_, n=n, axis=axis), f(copy, type=type_, n=n, axis=axis))


def test_unaligned_samples():
    raw = np.zeros(8 * 20 + 1, dtype=np.uint8)
    x = np.frombuffer(raw.data, dtype=np.float64, count=20, offset=1)
    assert not x.flags.aligned
    raw[1:] = BASE.flatten()[:20].view(np.uint8)
    assert same(dctref.dct(x), dctref.dct(BASE.flatten()[:20]))


@pytest.mark.parametrize("dtype", [">f8", ">f4", ">i2", ">i8", ">u4", ">c16", ">c8", "<f8"])
def test_either_byte_order(dtype):
    values = np.round(BASE * 1000) if np.dtype(dtype).kind in "iu" else BASE
    if np.dtype(dtype).kind == "u":
        values = np.abs(values)
    swapped = values.astype(dtype)
    native = swapped.astype(swapped.dtype.newbyteorder("="))
    assert same(dctref.dct(swapped, type=3, axis=0), dctref.dct(native, type=3, axis=0))
    assert same(dctref.idstn(swapped), dctref.idstn(native))


@pytest.mark.parametrize("dtype", [np.bool_, np.int8, np.uint8, np.int16, np.uint16, np.int32,
                                   np.uint32, np.int64, np.uint64, np.float16, np.float32,
                                   np.float64, np.longdouble])
def test_element_types_read_exactly(dtype):
    info = np.iinfo(dtype) if np.dtype(dtype).kind in "iu" else None
    if dtype == np.bool_:
        x = np.array([True, False, True, True, False])
    elif info is not None:
        # Each type's extremes, which need all its bits (the largest exact double for 64 bits).
        top = info.max if info.bits < 64 else info.max - (2 ** (info.bits - 53) - 1)
        x = np.array([info.min, top, 0, 1, info.min // 4], dtype=dtype)
    else:
        x = (BASE[0, :5] * 3).astype(dtype)
    exact_doubles = np.array([float(v) for v in x.tolist()])
    assert same(dctref.dct(x), dctref.dct(exact_doubles))
    # Every pass after the first reads the doubles of the one before.
    square = np.stack([x, x[::-1], x])
    square_doubles = np.array([[float(v) for v in row] for row in square.tolist()])
    assert same(dctref.dctn(square), dctref.dctn(square_doubles))
    assert dctref.dct(x).dtype == np.float64


def test_python_lists_and_scalars():
    assert same(dctref.dct([1, 2.5, -3]), dctref.dct(np.array([1.0, 2.5, -3.0])))
    assert same(dctref.dct([[1, 2], [3, 4]], axis=0), dctref.dct(np.array([[1.0, 2], [3, 4]]), axis=0))
    assert same(dctref.dct([True, 2]), dctref.dct([1.0, 2.0]))


@pytest.mark.parametrize("name", ["dct", "idct", "dst", "idst"])
def test_complex_part_by_part(name):
    f = getattr(dctref, name)
    z = BASE + 1j * BASE[::-1]
    for n in (None, 4, 15):
        y = f(z, type=2, n=n, axis=0)
        assert y.dtype == np.complex128
        assert same(y.real.copy(), f(z.real, type=2, n=n, axis=0))
        assert same(y.imag.copy(), f(z.imag, type=2, n=n, axis=0))
    z64 = z.astype(np.complex64)
    y = f(z64, type=4)
    assert same(y.real.copy(), f(z64.real, type=4))
    assert same(y.imag.copy(), f(z64.imag, type=4))
    objects = np.array([1 + 2j, 3, 0.5], dtype=object)
    assert same(f(objects), f(np.array([1 + 2j, 3, 0.5])))


def test_complex_n_dimensional():
    z = RNG.standard_normal((3, 4, 5)) + 1j * RNG.standard_normal((3, 4, 5))
    y = dctref.dctn(z, s=(6, 2), axes=(0, 2))
    assert same(y.real.copy(), dctref.dctn(z.real, s=(6, 2), axes=(0, 2)))
    assert same(y.imag.copy(), dctref.dctn(z.imag, s=(6, 2), axes=(0, 2)))


def test_each_line_of_a_3d_array():
    x = RNG.standard_normal((3, 4, 5))
    for axis in range(3):
        y = dctref.dst(x, type=3, n=7, axis=axis)
        moved = np.moveaxis(y, axis, -1)
        lines = np.moveaxis(x, axis, -1)
        for index in np.ndindex(lines.shape[:-1]):
            assert same(moved[index], dctref.dst(lines[index].copy(), type=3, n=7))


def test_result_is_a_new_contiguous_float64_array():
    for x in (BASE, BASE.astype(np.float32)[:, ::2], BASE.T):
        y = dctref.dct(x, axis=0)
        assert y.dtype == np.float64 and y.flags.c_contiguous and y.flags.owndata
        assert not np.shares_memory(x, y)
    before = BASE.copy()
    dctref.dctn(BASE, overwrite_x=True)
    assert same(BASE, before)


def test_edge_values_pass_through():
    y = dctref.dct(np.array([np.inf, 1.0, 2.0]))
    assert np.isposinf(y[0])
    assert np.isnan(dctref.dct(np.array([np.nan, 1.0]))).all()
    assert same(dctref.dct(np.array([5e-324, 0.0])), np.array([1e-323, 5e-324]))
