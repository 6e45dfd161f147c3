#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Cost of a whole run of the program against the floor of starting a process.

    python3 bench/run_cost.py [BUILD_DIR] [--runs R]

The floor is BUILD_DIR/bench/dct_ii_empty_program, a statically linked program
that does nothing. Both run with an empty environment: the C library's start-up
scans every environment variable (about 500 instructions each), so an inherited
environment would move the floor, and any ratio, with the shell it came from.
Reported:
  * instructions executed, counted by valgrind's callgrind (the same count run
    after run, however busy the machine): the instructions the program adds to
    the floor, and the ratio of the two counts;
  * wall time of a run, start to exit, as the median of R runs of each, the two
    programs alternating so that they share the machine's noise, and the ratio
    of the medians;
  * the size of the executable.
Standard output goes to /dev/null, but for one run of each first, which checks
that the programs are what they are taken for: the floor prints nothing, the
program its eight coefficients; else the run ends with status 1 and a line
saying which.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

SIZE_GOAL = 1 << 20  # bytes


def time_run(path, devnull):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(path, [path], {}, file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{path} failed with wait status {status}")
    return elapsed


def check_output(program, floor):
    for path, wanted in ((program, 8), (floor, 0)):
        done = subprocess.run([path], env={}, capture_output=True, text=True)
        lines = done.stdout.splitlines()
        if done.returncode != 0 or len(lines) != wanted or \
                any(not line.startswith(f"Results[{k}] = ") for k, line in enumerate(lines)):
            sys.exit(f"check failed: {path} printed {len(lines)} lines, not {wanted} coefficients, "
                     f"with status {done.returncode}")


def median_times(paths, runs):
    times = {path: [] for path in paths}
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        for path in paths:  # one untimed run each, to warm the page cache
            time_run(path, devnull)
        for _ in range(runs):
            for path in paths:
                times[path].append(time_run(path, devnull))
    finally:
        os.close(devnull)
    return {path: statistics.median(samples) for path, samples in times.items()}


def instructions(path):
    with tempfile.TemporaryDirectory() as scratch:
        out_file = os.path.join(scratch, "callgrind.out")
        # valgrind itself needs no environment; it passes the program one variable
        # of its own (LD_PRELOAD), the same for both programs.
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}", path],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env={"PATH": os.defpath})
        with open(out_file) as counts:
            for line in counts:
                match = re.match(r"totals:\s+(\d+)", line)
                if match:
                    return int(match.group(1))
    sys.exit(f"no instruction total from callgrind for {path}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=500)
    args = parser.parse_args()
    program = os.path.join(args.build_dir, "DCT-II")
    floor = os.path.join(args.build_dir, "bench", "dct_ii_empty_program")
    for path in (program, floor):
        if not os.path.exists(path):
            sys.exit(f"{path} not found: build first")

    check_output(program, floor)
    medians = median_times([program, floor], args.runs)
    program_instructions = instructions(program)
    floor_instructions = instructions(floor)
    size = os.path.getsize(program)
    instruction_ratio = program_instructions / floor_instructions

    print("empty environment; instructions counted by callgrind")
    print()
    print("| measure | DCT-II | empty static program | added by DCT-II | ratio |")
    print("| --- | ---: | ---: | ---: | ---: |")
    print(f"| instructions | {program_instructions:,} | {floor_instructions:,} "
          f"| {program_instructions - floor_instructions:,} | {instruction_ratio:.2f} |")
    print(f"| median wall time of a run ({args.runs} runs each) | {medians[program] / 1e3:.0f} µs "
          f"| {medians[floor] / 1e3:.0f} µs | {(medians[program] - medians[floor]) / 1e3:.0f} µs "
          f"| {medians[program] / medians[floor]:.2f} |")
    print(f"| executable size | {size:,} bytes | {os.path.getsize(floor):,} bytes "
          f"| {size - os.path.getsize(floor):,} bytes | |")
    print()
    print(f"executable {size:,} bytes, goal under {SIZE_GOAL:,}: "
          f"{'met' if size < SIZE_GOAL else 'MISSED'}")


if __name__ == "__main__":
    main()
