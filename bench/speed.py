#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Speed of DCT_II and DCT_II_exact beside the floor of direct evaluation and FFTW's REDFT10.

    python3 bench/speed.py [BUILD_DIR] [--repetitions R] [--min-time SECONDS] [--max-n N]

Runs BUILD_DIR/bench/dct_ii_bench (default BUILD_DIR: build) with its
repetitions randomly interleaved, so that the four kinds of benchmark share the
machine's noise, and prints a Markdown table of medians (CPU time) and of the
ratios between medians, for the sizes up to N (default all). The tool checks
its own results; each time per cosine printed must be the tool's own counter of
it, so that a time is never read in the wrong unit. A failed check ends the
run with status 1 and a line saying which.
"""

import argparse
import math
import json
import os
import subprocess
import sys


def median_cpu_times(binary, repetitions, min_time, max_n):
    command = [
        binary,
        f"--benchmark_filter=/({'|'.join(str(1 << e) for e in range(3, 13) if 1 << e <= max_n)})$",
        "--benchmark_format=json",
        f"--benchmark_repetitions={repetitions}",
        f"--benchmark_min_time={min_time}",
        "--benchmark_enable_random_interleaving=true",
        "--benchmark_report_aggregates_only=true",
    ]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        said = (result.stderr.strip().splitlines() or ["no message"])[-1]
        sys.exit(f"{binary} failed with status {result.returncode}: {said}")
    medians, per_cosine = {}, {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        name, size = entry["run_name"].split("/")
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
        medians[(name, int(size))] = entry["cpu_time"] * scale
        if "per_cosine" in entry:
            per_cosine[(name, int(size))] = entry["per_cosine"]
    return medians, per_cosine


def readable(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=15)
    parser.add_argument("--min-time", type=float, default=0.05,
                        help="minimum seconds per repetition (default 0.05)")
    parser.add_argument("--max-n", type=int, default=4096, help="the largest size (default 4096)")
    args = parser.parse_args()
    binary = os.path.join(args.build_dir, "bench", "dct_ii_bench")
    if not os.path.exists(binary):
        sys.exit(f"{binary} not found: build with Google Benchmark and FFTW installed")

    medians, counted = median_cpu_times(binary, args.repetitions, args.min_time, args.max_n)
    if not medians:
        sys.exit("no medians from the tool: --repetitions must be 2 or more")
    sizes = sorted({size for _, size in medians})
    print(f"medians of {args.repetitions} interleaved repetitions, CPU time per call")
    print()
    print("| N | DCT_II | per cosine | floor | DCT_II / floor | FFTW REDFT10 | DCT_II / FFTW "
          "| DCT_II_exact | per N log2 N | DCT_II_exact / DCT_II |")
    print("| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
    for n in sizes:
        routine = medians[("BM_DCT_II", n)]
        exact = medians[("BM_DCT_II_exact", n)]
        floor = medians[("BM_DirectSumFloor", n)]
        fftw = medians[("BM_FFTW_REDFT10", n)]
        per_cosine = routine / (n * n)
        # The counter is the same median in seconds (a median of times
        # proportional to the CPU times), printed to six digits or more.
        if not math.isclose(per_cosine, counted[("BM_DCT_II", n)], rel_tol=1e-5):
            sys.exit(f"check failed at N = {n}: DCT_II's time per cosine {per_cosine:.6g} s, "
                     f"the tool's counter {counted[('BM_DCT_II', n)]:.6g} s")
        print(f"| {n} | {readable(routine)} | {readable(per_cosine)} | {readable(floor)} "
              f"| {routine / floor:.3f} | {readable(fftw)} | {routine / fftw:,.0f} "
              f"| {readable(exact)} | {readable(exact / (n * max(1.0, math.log2(n))))} "
              f"| {exact / routine:.3g} |")


if __name__ == "__main__":
    main()
