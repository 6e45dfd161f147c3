#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""dctref against SciPy's dct, dst, idct and idst for the 48 transforms
(8 types, norms backward, ortho and forward, both directions), on random
tables at several N, each value within 4 N eps of the table's largest.

SciPy 1.10 (Debian 12's) puts the orthonormal DST-II's end factor 1/sqrt 2
on y[0] instead of y[N-1], and the DST-III's sqrt 2 on x[0] instead of
x[N-1] (SciPy issue 18452), so that neither matrix is orthogonal. With that
release the check expects exactly that difference: its values are dctref's
orthonormal ones with the factor moved (dst and idst of type 2 and 3); any
other release must agree with dctref everywhere. A convention slip on
either side fails the check. It also checks that SciPy's orthogonalize=False
is the single factor 1/sqrt(logical size) of tests/family_reference.py.

    python3 .ci/scipy_family.py DCTREF
"""

import math
import os
import random
import subprocess
import sys

import numpy as np
import scipy
from scipy import fft

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (1, 2, 3, 4, 5, 8, 12, 13, 16, 31, 32, 64, 256)  # 12, 16, 32, 256: Rader's DFT
EPS = np.finfo(float).eps
SQRT2 = math.sqrt(2)
OLD_DST_ORTHO = tuple(int(p) for p in scipy.__version__.split(".")[:2]) == (1, 10)


def dctref(program, kind, type_, norm, inverse, tables):
    words = [program, "--hex", f"--type={type_}", f"--norm={norm}"]
    words += (["--dst"] if kind == "dst" else []) + (["--inverse"] if inverse else [])
    text = "".join(" ".join(v.hex() for v in t) + "\n" for t in tables)
    result = subprocess.run(words, input=text, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(words[1:])}: status {result.returncode}: "
                           f"{result.stderr.strip()}")
    return [np.array([float.fromhex(v) for v in line.split()])
            for line in result.stdout.splitlines()]


def scipy_values(kind, type_, norm, inverse, table, **options):
    function = {("dct", False): fft.dct, ("dct", True): fft.idct,
                ("dst", False): fft.dst, ("dst", True): fft.idst}[(kind, inverse)]
    return function(np.array(table), type=type_, norm=norm, **options)


def old_convention(program, kind, type_, inverse, table):
    """SciPy 1.10's orthonormal DST-II or DST-III of the table, from dctref's:
    its DST-II is the orthogonal one with y[0] / sqrt 2 and y[N-1] * sqrt 2,
    its DST-III the orthogonal one of x with x[0] * sqrt 2 and x[N-1] / sqrt 2;
    idst of type 2 is its DST-III, of type 3 its DST-II."""
    applied = {(2, False): 2, (3, True): 2, (3, False): 3, (2, True): 3}[(type_, inverse)]
    n = len(table)
    if applied == 2:
        y = dctref(program, kind, 2, "ortho", False, [table])[0]
        y[0] /= SQRT2
        y[n - 1] *= SQRT2
        return y
    x = list(table)
    x[0] *= SQRT2
    x[n - 1] /= SQRT2
    return dctref(program, kind, 3, "ortho", False, [x])[0]


def main():
    program = sys.argv[1]
    rng = random.Random(18452)
    tables = [[rng.uniform(-1, 1) for _ in range(n)] for n in SIZES]
    failures, compared, moved = [], 0, 0
    for kind in ("dct", "dst"):
        for type_ in (1, 2, 3, 4):
            chosen = [t for t in tables if not (kind == "dct" and type_ == 1 and len(t) < 2)]
            for norm in ("backward", "ortho", "forward"):
                for inverse in (False, True):
                    name = f"{'i' if inverse else ''}{kind}(type={type_}, norm={norm!r})"
                    old = (OLD_DST_ORTHO and kind == "dst" and type_ in (2, 3) and
                           norm == "ortho")
                    try:
                        ours = dctref(program, kind, type_, norm, inverse, chosen)
                        expected_values = [old_convention(program, kind, type_, inverse, t)
                                           for t in chosen] if old else ours
                    except RuntimeError as failed:
                        failures.append(f"{name}: dctref fails: {failed}")
                        continue
                    for table, expected in zip(chosen, expected_values):
                        theirs = scipy_values(kind, type_, norm, inverse, table)
                        moved += old and len(table) > 1
                        scale = max(np.max(np.abs(expected)), np.finfo(float).tiny)
                        error = np.max(np.abs(theirs - expected)) / scale
                        compared += len(table)
                        if not error <= 4 * len(table) * EPS:
                            failures.append(f"{name}, N = {len(table)}: dctref differs from "
                                            f"SciPy by {error / EPS:.3g} eps of the largest"
                                            + (" (SciPy 1.10's end factors expected)"
                                               if old else ""))
    # SciPy's orthogonalize=False: the single factor of DCT_II_NORM_ORTHO_UNIFORM.
    sys.path.insert(0, os.path.join(ROOT, "tests"))
    import family_reference as reference
    for kind in ("dct", "dst"):
        for type_ in (1, 2, 3, 4):
            for inverse in (False, True):
                for table in tables[1:6]:
                    mine = np.array(reference.transform(kind, type_, "ortho-uniform", inverse,
                                                        table))
                    theirs = scipy_values(kind, type_, "ortho", inverse, table,
                                          orthogonalize=False)
                    error = np.max(np.abs(theirs - mine)) / np.max(np.abs(mine))
                    if not error <= 4 * len(table) * EPS:
                        failures.append(f"orthogonalize=False, {kind}-{type_}"
                                        f"{' inverse' if inverse else ''}, N = {len(table)}: "
                                        f"not the uniform factor ({error / EPS:.3g} eps)")
    for failure in failures[:20]:
        print(failure)
    print(f"SciPy {scipy.__version__}: {compared} values of 48 transforms compared, "
          f"{moved} tables with SciPy 1.10's DST-II/III end factors expected; "
          f"{len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
