#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""dctref on a batch of tables against the same work in SciPy, pinned to one core.

    python3 bench/dctref_batch.py [BUILD_DIR] [--cpu C] [--runs R] [--tables T]
                                  [--samples S] [--long-n N] [--max-seconds SECONDS]

Writes T tables (default 10,000) of S random samples (default 64), one table
a line as dctref reads them, and times, each under `taskset -c C` (default 0;
an empty C: not pinned) and with its output sent to /dev/null:

  * BUILD_DIR/dctref on the file (correctly rounded coefficients, shortest
    decimals);
  * a Python script that reads the same file and prints, with repr, the
    coefficients of scipy.fft.dct(x, type=2), once row by row and once on the
    whole 2-D array (the same unnormalised DCT-II, in double precision);

R runs each (default 5), the three interleaved, and prints the medians. It
then reports how many coefficients SciPy gives other bits than dctref's
correctly rounded ones, and times one table of N samples (default 2^20)
through dctref and through SciPy, dctref stopped after SECONDS (default 120).
The figures are a report, but the coefficients are checked: dctref and SciPy
must give T lines of S each, and SciPy's within 1e-14 of the line's largest
magnitude of dctref's (see main), or the run ends with status 1 and a line
saying which. Run it with the Python that
has Debian's python3-scipy (/usr/bin/python3): the SciPy scripts run under the
same interpreter.
"""

import argparse
import os
import random
import statistics
import struct
import subprocess
import sys
import tempfile
import time

SCIPY_ROWS = r"""
import sys
import numpy as np
from scipy import fft
out = []
with open(sys.argv[1]) as f:
    for line in f:
        if line.strip():
            x = np.array([float(v) for v in line.split()])
            out.append(" ".join(repr(float(c)) for c in fft.dct(x, type=2)))
sys.stdout.write("\n".join(out) + "\n")
"""

SCIPY_ARRAY = r"""
import sys
import numpy as np
from scipy import fft
with open(sys.argv[1]) as f:
    x = np.array([[float(v) for v in line.split()] for line in f if line.strip()])
X = fft.dct(x, type=2, axis=-1)
sys.stdout.write("\n".join(" ".join(repr(float(c)) for c in row) for row in X) + "\n")
"""


def timed(command, seconds=None):
    """Wall time of one run, output discarded; None when it overran `seconds`."""
    started = time.perf_counter()
    try:
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, timeout=seconds)
    except subprocess.TimeoutExpired:
        return None
    return time.perf_counter() - started


def bits(value):
    return struct.pack("<d", value)


def readable(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-6:.3g} µs"


def write_tables(path, tables, samples, seed):
    generator = random.Random(seed)
    with open(path, "w") as f:
        for _ in range(tables):
            f.write(" ".join(repr(generator.uniform(-1.0, 1.0)) for _ in range(samples)) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build")
    parser.add_argument("--cpu", default="0")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--tables", type=int, default=10000)
    parser.add_argument("--samples", type=int, default=64)
    parser.add_argument("--long-n", type=int, default=1 << 20)
    parser.add_argument("--max-seconds", type=float, default=120.0)
    args = parser.parse_args()

    dctref = os.path.join(args.build_dir, "dctref")
    if not os.path.exists(dctref):
        sys.exit(f"{dctref} not found: build the project first")
    try:
        import scipy  # noqa: F401  (only to fail early with a clear message)
    except ImportError:
        sys.exit(f"SciPy not found by {sys.executable} (Debian: python3-scipy, for /usr/bin/python3)")
    pin = ["taskset", "-c", args.cpu] if args.cpu else []

    with tempfile.TemporaryDirectory() as folder:
        batch = os.path.join(folder, "tables.txt")
        write_tables(batch, args.tables, args.samples, 1)
        rows_script = os.path.join(folder, "rows.py")
        array_script = os.path.join(folder, "array.py")
        with open(rows_script, "w") as f:
            f.write(SCIPY_ROWS)
        with open(array_script, "w") as f:
            f.write(SCIPY_ARRAY)
        commands = {
            "dctref": pin + [dctref, batch],
            "SciPy, row by row": pin + [sys.executable, rows_script, batch],
            "SciPy, one 2-D array": pin + [sys.executable, array_script, batch],
        }
        times = {name: [] for name in commands}
        for run in range(args.runs):
            names = list(commands) if run % 2 == 0 else list(reversed(commands))
            for name in names:
                times[name].append(timed(commands[name]))

        print(f"{args.tables} tables of {args.samples} samples, pinned to core {args.cpu}, "
              f"medians of {args.runs} interleaved runs (wall time, output to /dev/null)")
        print()
        print("| program | median | per table | against dctref |")
        print("| --- | ---: | ---: | ---: |")
        base = statistics.median(times["dctref"])
        for name, values in times.items():
            median = statistics.median(values)
            print(f"| {name} | {readable(median)} | {readable(median / args.tables)} "
                  f"| {median / base:.2f} |")

        exact_lines = subprocess.run([dctref, batch], check=True, capture_output=True,
                                     text=True).stdout.splitlines()
        scipy_lines = subprocess.run([sys.executable, array_script, batch], check=True,
                                     capture_output=True, text=True).stdout.splitlines()
        exact_rows = [[float(v) for v in line.split()] for line in exact_lines]
        scipy_rows = [[float(v) for v in line.split()] for line in scipy_lines]
        for name, rows in (("dctref", exact_rows), ("SciPy", scipy_rows)):
            if len(rows) != args.tables or any(len(row) != args.samples for row in rows):
                sys.exit(f"check failed: {name} gave {len(rows)} lines, not {args.tables} "
                         f"of {args.samples} coefficients")
        exact = [v for row in exact_rows for v in row]
        scipy_out = [v for row in scipy_rows for v in row]
        # dctref's are correctly rounded; SciPy's (pocketfft, in double) are
        # within a few eps of the largest magnitude: its own tests allow 1e-14
        # of it for the DCT-II, and a wrong type or scale is far outside that.
        for row, (ours, theirs) in enumerate(zip(exact_rows, scipy_rows)):
            largest = max(abs(v) for v in ours)
            if any(not abs(a - b) <= 1e-14 * largest for a, b in zip(ours, theirs)):
                sys.exit(f"check failed: table {row + 1}: SciPy's coefficients are not within "
                         f"1e-14 of the largest of dctref's")
        differing = sum(bits(a) != bits(b) for a, b in zip(exact, scipy_out))
        print()
        print(f"SciPy's coefficients with other bits than dctref's correctly rounded ones: "
              f"{differing} of {len(exact)}")

        if args.long_n > 0:
            long_table = os.path.join(folder, "long.txt")
            write_tables(long_table, 1, args.long_n, 2)
            scipy_long = timed(pin + [sys.executable, array_script, long_table])
            dctref_long = timed(pin + [dctref, long_table], args.max_seconds)
            print()
            print(f"one table of {args.long_n} samples: dctref "
                  + (readable(dctref_long) if dctref_long is not None
                     else f"not done after {args.max_seconds:g} s (stopped)")
                  + f", SciPy {readable(scipy_long)} (reading and printing included)")


if __name__ == "__main__":
    main()
