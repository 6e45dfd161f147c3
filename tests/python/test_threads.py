# SPDX-License-Identifier: MIT
"""workers: lines shared among threads of the module's own, the same bits as
on one; the interpreter's lock released while the library transforms."""

import os
import threading
import time

import numpy as np
import pytest

import dctref
from conftest import bits

RNG = np.random.default_rng(21)


def same(a, b):
    return a.shape == b.shape and bits(a).tolist() == bits(b).tolist()


@pytest.mark.parametrize("workers", [2, 3, 4, 7, 64])
def test_the_same_bits_on_any_number_of_threads(workers):
    x = RNG.standard_normal((101, 3, 17))
    for name, arguments in (("dct", dict(axis=2)), ("idst", dict(type=1, axis=0, n=9)),
                            ("dst", dict(type=4, axis=1, n=2)), ("dctn", dict(axes=(0, 2))),
                            ("idctn", dict(type=3, s=(4, 5)))):
        f = getattr(dctref, name)
        assert same(f(x, workers=workers, **arguments), f(x, **arguments)), name
    z = x + 1j * x[::-1]
    assert same(dctref.dct(z, workers=workers), dctref.dct(z))
    # Fewer lines than workers.
    assert same(dctref.dct(x[:2, 0], workers=workers), dctref.dct(x[:2, 0]))


def test_an_inexact_sample_on_any_thread():
    x = np.zeros((64, 8), dtype=np.int64)
    for line in (0, 31, 63):
        x[line, 5] = 2 ** 60 + 1
        with pytest.raises(ValueError, match=f"x holds {2 ** 60 + 1}, which has no exact double"):
            dctref.dct(x, workers=4)
        x[line, 5] = 0


def threads_now():
    return len(os.listdir("/proc/self/task"))


def in_background(call):
    """Runs call() on a Python thread; the thread, and a list that gets its result."""
    result = []
    thread = threading.Thread(target=lambda: result.append(call()))
    thread.start()
    return thread, result


# Lines of 1000 samples: long enough per line that a call lasts a while.
LONG = RNG.standard_normal((400, 1000))


@pytest.mark.skipif(not os.path.isdir("/proc/self/task"), reason="needs Linux's /proc")
def test_workers_start_threads_of_their_own():
    before = threads_now()
    thread, result = in_background(lambda: dctref.dct(LONG, workers=4))
    most = before
    while thread.is_alive():
        most = max(most, threads_now())
    thread.join()
    # The Python thread and three more: the caller's thread does a share too.
    assert most >= before + 4, (before, most)
    # A joined thread can still be listed for a moment while the system ends
    # it (Python's join returns before its thread has quite exited); one that
    # was never ended stays.
    deadline = time.monotonic() + 10
    while threads_now() != before and time.monotonic() < deadline:
        time.sleep(0.01)
    assert threads_now() == before
    assert same(result[0], dctref.dct(LONG))


def test_the_lock_is_released_while_transforming():
    thread, result = in_background(lambda: dctref.dct(LONG))
    started = time.monotonic()
    spins = 0
    while thread.is_alive():
        spins += 1
    elapsed = time.monotonic() - started
    thread.join()
    assert result and elapsed > 0.05, elapsed
    # Holding the lock, the call would let this thread run only at its ends.
    assert spins > 10000, (spins, elapsed)


def test_many_python_threads_at_once():
    tables = [RNG.standard_normal((20, n)) for n in (3, 8, 31)]
    alone = [dctref.dst(t, type=2, workers=2) for t in tables]
    results = [None] * 24

    def work(i):
        results[i] = dctref.dst(tables[i % 3], type=2, workers=2)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(24)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i, r in enumerate(results):
        assert same(r, alone[i % 3])
