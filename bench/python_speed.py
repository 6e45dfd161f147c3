#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Python module dctref against the C routine it calls, pinned with taskset.

    /usr/bin/python3 bench/python_speed.py [BUILD_DIR] [--cpus 0-3] [--repeat R] [--lines L]

Measures, the module from BUILD_DIR/python (default build) and the C routine
by BUILD_DIR/bench/dct_ii_transform_lines (DCT_II_transform over contiguous
tables, the same random normal samples' distribution), each the fastest of R
repetitions (default 7), each under `taskset -c`:

  * the call overhead at N = 8: dctref.dct(x) on one table of 8 samples,
    minus DCT_II_transform's own time on one table (one CPU);
  * a (10000 x 64) array in one call (L rows, default 10000) against the C routine over the same
    10000 tables (one CPU);
  * workers=4 against workers=1 on that array (four CPUs).

Nothing is asserted of the figures: they are a report (doc/python.md). The
results are checked: the C routine's against DCT_II_exact (by the tool
itself), the module's array against the direct sums in NumPy and the
workers=4 result's bits against workers=1's; a failed check ends the run with
status 1 and a line saying which. An empty --cpus pins nothing."""

import argparse
import os
import subprocess
import sys
import timeit


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--cpus", default="0-3", help="the CPUs for workers=4 (first one alone)")
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--lines", type=int, default=10000, help="the array's rows (default 10000)")
    parser.add_argument("--child", choices=["one", "batch", "workers"], help=argparse.SUPPRESS)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if args.child:
        return child(args)
    first = args.cpus.split(",")[0].split("-")[0]
    tool = os.path.join(build, "bench", "dct_ii_transform_lines")

    def pinned(cpus, command, environment=None):
        done = subprocess.run((["taskset", "-c", cpus] if cpus else []) + command, text=True,
                              capture_output=True, env=environment)
        if done.returncode != 0:
            said = (done.stderr.strip().splitlines() or ["no message"])[-1]
            sys.exit(f"{os.path.basename(command[0])} failed with status {done.returncode}: {said}")
        return done.stdout.strip()

    def module(cpus, what):
        environment = dict(os.environ, PYTHONPATH=os.path.join(build, "python"))
        return float(pinned(cpus, [sys.executable, os.path.abspath(__file__), build, "--child",
                                   what, "--repeat", str(args.repeat), "--lines", str(rows)],
                            environment))

    rows = args.lines
    c_one = float(pinned(first, [tool, "8", str(10 * rows), str(args.repeat)])) / (10 * rows)
    py_one = module(first, "one")
    c_batch = float(pinned(first, [tool, "64", str(rows), str(args.repeat)]))
    py_batch = module(first, "batch")
    py_workers = module(args.cpus, "workers")
    print(f"N = 8, one table: C routine {c_one * 1e6:.3f} us, dctref.dct {py_one * 1e6:.3f} us, "
          f"overhead {(py_one - c_one) * 1e6:.3f} us")
    print(f"({rows} x 64), one call: C routine {c_batch * 1e3:.2f} ms, dctref.dct "
          f"{py_batch * 1e3:.2f} ms, ratio {py_batch / c_batch:.3f}")
    print(f"({rows} x 64), workers=4 on CPUs {args.cpus}: {py_workers * 1e3:.2f} ms, speed-up "
          f"{py_batch / py_workers:.2f} over workers=1")
    return 0


def child(args):
    import numpy as np

    import dctref

    rng = np.random.default_rng(18)
    if args.child == "one":
        x = rng.standard_normal(8)
        number = 20000
        best = min(timeit.repeat(lambda: dctref.dct(x), number=number, repeat=args.repeat))
        print(best / number)
    else:
        x = rng.standard_normal((args.lines, 64))
        workers = 4 if args.child == "workers" else 1

        def call():
            return dctref.dct(x, workers=workers)
        print(min(timeit.repeat(call, number=1, repeat=args.repeat)))
        check(x, call(), dctref.dct(x, workers=1), np)
    return 0


def check(x, timed, one_worker, np):
    """The timed call's coefficients: the unnormalised DCT-II of each row, the
    same bits whatever the workers."""
    n = x.shape[-1]
    k, j = np.meshgrid(np.arange(n), np.arange(n), indexing="ij")
    direct = 2 * x @ np.cos(np.pi * k * (2 * j + 1) / (2 * n)).T
    # The direct sums in double are off by a few n eps of the row's largest
    # magnitude (about 1e-14 here), the correctly rounded ones by half an ulp:
    # 1e-12 of it holds, and a wrong type or scale is far outside it.
    largest = np.max(np.abs(direct), axis=-1, keepdims=True)
    if not np.all(np.abs(timed - direct) <= 1e-12 * largest):
        sys.exit("check failed: dctref.dct's coefficients are not the rows' DCT-II")
    if timed.tobytes() != one_worker.tobytes():
        sys.exit("check failed: dctref.dct's bits change with the workers")


if __name__ == "__main__":
    sys.exit(main())
