#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Speed of DCT_II and DCT_II_exact beside the floor of direct evaluation and FFTW's REDFT10.

    python3 bench/speed.py [BUILD_DIR] [--repetitions R] [--min-time SECONDS]

Runs BUILD_DIR/bench/dct_ii_bench (default BUILD_DIR: build) with its
repetitions randomly interleaved, so that the four kinds of benchmark share the
machine's noise, and prints a Markdown table of medians (CPU time) and of the
ratios between medians.
"""

import argparse
import math
import json
import os
import subprocess
import sys


def median_cpu_times(binary, repetitions, min_time):
    command = [
        binary,
        "--benchmark_format=json",
        f"--benchmark_repetitions={repetitions}",
        f"--benchmark_min_time={min_time}",
        "--benchmark_enable_random_interleaving=true",
        "--benchmark_report_aggregates_only=true",
    ]
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    medians = {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        name, size = entry["run_name"].split("/")
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
        medians[(name, int(size))] = entry["cpu_time"] * scale
    return medians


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
    args = parser.parse_args()
    binary = os.path.join(args.build_dir, "bench", "dct_ii_bench")
    if not os.path.exists(binary):
        sys.exit(f"{binary} not found: build with Google Benchmark and FFTW installed")

    medians = median_cpu_times(binary, args.repetitions, args.min_time)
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
        print(f"| {n} | {readable(routine)} | {readable(routine / (n * n))} | {readable(floor)} "
              f"| {routine / floor:.3f} | {readable(fftw)} | {routine / fftw:,.0f} "
              f"| {readable(exact)} | {readable(exact / (n * max(1.0, math.log2(n))))} "
              f"| {exact / routine:.3g} |")


if __name__ == "__main__":
    main()
