#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""DCT_II_exact against FFTW's quad-precision REDFT10, pinned to one core, as Markdown.

    python3 bench/exact_vs_quad.py [BUILD_DIR] [--cpu C] [--max-seconds S] [--rounds R]
                                   [--families LIST] [--sizes LIST] [--max-n N]
                                   [--plan estimate|measure] [--first-call-sizes LIST]
                                   [--memory-n N] [--output FILE]

Runs BUILD_DIR/bench/dct_ii_exact_vs_quad (default BUILD_DIR: build) under
`taskset -c C` (default 0; an empty C: not pinned) three ways: the table of cases (medians of
interleaved rounds, each case in a child of its own, skipped when one call of
DCT_II_exact takes over S seconds), the first call of a fresh process against
the steady state at a few sizes, and the peak memory of one call at N. Prints
the tables, with the growth exponent of each family (the slope of log time
against log N between a size and the next of the same kind about twice as
large or more), and writes them to FILE too when asked. The tool checks its
results; each ratio it prints must be its two times' (read in the right
columns). A failed check ends the run with status 1 and a line saying which.
"""

import argparse
import math
import os
import shutil
import subprocess
import sys


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        said = ((result.stdout + result.stderr).strip().splitlines() or ["no message"])[-1]
        sys.exit(f"{' '.join(command)} failed with status {result.returncode}: {said}")
    return result.stdout


def readable(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def parse_table(text):
    """[(n, family, dict or None)], None for a skipped or failed case."""
    cases = []
    for line in text.splitlines():
        fields = line.split()
        if not fields or line.startswith("#") or fields[0] == "N":
            continue
        n, family = int(fields[0]), fields[1]
        if fields[2] in ("skipped", "failed"):
            cases.append((n, family, {"note": " ".join(fields[2:])}))
            continue
        exact, quad, ratio, differ, first, plan = fields[2:8]
        case = {"exact": float(exact), "quad": float(quad), "ratio": float(ratio),
                "differ": int(differ), "first": float(first), "plan": float(plan)}
        # The tool prints the ratio to four digits.
        if not math.isclose(case["ratio"], case["exact"] / case["quad"], rel_tol=1e-3):
            sys.exit(f"check failed at N = {n}, {family}: the ratio {ratio} is not "
                     f"{case['exact']:.6g} s / {case['quad']:.6g} s")
        cases.append((n, family, case))
    return cases


def is_power_of_two(n):
    return n & (n - 1) == 0


def growth(cases):
    """{family: [(n1, n2, exact exponent, quad exponent)]}."""
    by_family = {}
    for n, family, result in cases:
        if "exact" in result:
            by_family.setdefault(family, {})[n] = result
    slopes = {}
    for family, results in by_family.items():
        sizes = sorted(results)
        for n in sizes:
            later = [m for m in sizes if m >= 1.9 * n and is_power_of_two(m) == is_power_of_two(n)]
            if not later:
                continue
            m = later[0]
            scale = math.log(m / n)
            exact = math.log(results[m]["exact"] / results[n]["exact"]) / scale
            quad = math.log(results[m]["quad"] / results[n]["quad"]) / scale
            slopes.setdefault(family, []).append((n, m, exact, quad))
    return slopes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build")
    parser.add_argument("--cpu", default="0", help="the core to pin to (default 0; empty: none)")
    parser.add_argument("--max-seconds", default="10")
    parser.add_argument("--rounds", default="5")
    parser.add_argument("--families", default="all")
    parser.add_argument("--sizes", default="")
    parser.add_argument("--max-n", default="")
    parser.add_argument("--plan", default="estimate", choices=["estimate", "measure"])
    parser.add_argument("--first-call-sizes", default="8,1024,4096")
    parser.add_argument("--memory-n", default=str(1 << 20))
    parser.add_argument("--output", help="also write the Markdown here")
    args = parser.parse_args()

    binary = os.path.join(args.build_dir, "bench", "dct_ii_exact_vs_quad")
    if not os.path.exists(binary):
        sys.exit(f"{binary} not found: build with FFTW's quad library (Debian: libfftw3-dev)")
    if args.cpu and shutil.which("taskset") is None:
        sys.exit("taskset not found (Debian: util-linux)")
    pinned = (["taskset", "-c", args.cpu] if args.cpu else []) + [binary]

    table_args = ["--max-seconds", args.max_seconds, "--rounds", args.rounds,
                  "--families", args.families, "--plan", args.plan]
    if args.sizes:
        table_args += ["--sizes", args.sizes]
    if args.max_n:
        table_args += ["--max-n", args.max_n]
    cases = parse_table(run(pinned + table_args))

    out = []
    plan = "FFTW_MEASURE" if args.plan == "measure" else "FFTW_ESTIMATE"
    pinning = f"Pinned to core {args.cpu}" if args.cpu else "Not pinned"
    out.append(f"{pinning}; medians of {args.rounds} interleaved rounds "
               f"(wall time); quad plan made beforehand with {plan}; a case is skipped when "
               f"one call of DCT_II_exact takes over {args.max_seconds} s.")
    out.append("")
    out.append("| N | family | DCT_II_exact | FFTW quad REDFT10 | ratio | coefficients whose "
               "bits differ | first call of DCT_II_exact | quad plan |")
    out.append("| ---: | --- | ---: | ---: | ---: | ---: | ---: | ---: |")
    for n, family, result in cases:
        if "note" in result:
            out.append(f"| {n} | {family} | {result['note']} | | | | | |")
        else:
            out.append(f"| {n} | {family} | {readable(result['exact'])} "
                       f"| {readable(result['quad'])} | {result['ratio']:,.3g} "
                       f"| {result['differ']} of {n} | {readable(result['first'])} "
                       f"| {readable(result['plan'])} |")

    out.append("")
    out.append("Growth exponents (slope of log time against log N):")
    out.append("")
    out.append("| family | from N | to N | DCT_II_exact | FFTW quad |")
    out.append("| --- | ---: | ---: | ---: | ---: |")
    for family, slopes in growth(cases).items():
        for n, m, exact, quad in slopes:
            out.append(f"| {family} | {n} | {m} | {exact:.2f} | {quad:.2f} |")

    out.append("")
    out.append("First call in a fresh process against the median of the calls after it "
               "(random tables):")
    out.append("")
    out.append("| N | first call | steady state | ratio |")
    out.append("| ---: | ---: | ---: | ---: |")
    for size in filter(None, args.first_call_sizes.split(",")):
        fields = run(pinned + ["--first-call", size, "--rounds", args.rounds]).split()
        n, first, steady, ratio = int(fields[1]), float(fields[2]), float(fields[3]), float(fields[4])
        out.append(f"| {n} | {readable(first)} | {readable(steady)} | {ratio:.2f} |")

    if args.memory_n and int(args.memory_n) > 0:
        lines = run(pinned + ["--memory", args.memory_n, "--max-seconds", args.max_seconds])
        fields = lines.split()
        n, baseline, exact, finished, quad = (int(v) for v in fields[1:6])
        mib = lambda kib: f"{kib / 1024:.1f} MiB"
        exact_text = (f"{mib(exact - baseline)}" if finished else
                      f"at least {mib(exact - baseline)} (the call was stopped after "
                      f"{args.max_seconds} s; its high-water mark so far)")
        out.append("")
        out.append(f"Peak resident memory of one call at N = {n}, less that of a child that "
                   f"only fills the same blocks ({mib(baseline)}): DCT_II_exact {exact_text}; "
                   f"FFTW quad, plan and arrays included, {mib(quad - baseline)}.")

    text = "\n".join(out) + "\n"
    print(text, end="")
    if args.output:
        with open(args.output, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
