#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plants known faults in DCT-II.cpp and DCT-II-exact.cpp, one at a time, and
checks that the test suite catches each one: the build fails, or some test does
(CTest stops at the first failing test, which is enough to know).

    python3 tests/planted_faults.py [--only SUBSTRING]

Works on a copy of the source tree in a temporary folder, built as the README's
test command builds it (Release, static) and, for the faults that only the
sanitizers can see, in a Debug build under AddressSanitizer and
UndefinedBehaviorSanitizer. The work tree is never touched. Exit status 0 when
every fault is caught, 1 when one survives, 2 when the unchanged tree fails.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SOURCE = "DCT-II.cpp"

BUILDS = {
    "release": [],
    "sanitize": ["-DCMAKE_BUILD_TYPE=Debug", "-DDCT_II_SANITIZE=ON", "-DDCT_II_STATIC=OFF"],
}

# (name, [(text, replacement), ...], build[, file]). Each text must occur
# exactly once; the file is DCT-II.cpp unless named.
EXACT = "DCT-II-exact.cpp"
DCTREF = "dctref.cpp"
FAULTS = [
    ("sum starts at -0.0", [("double sum = +0.0;", "double sum = -0.0;")], "release"),
    ("factor 2 inside the sum",
     [("sum = std::cos(angle) * samples[j] + sum;", "sum = 2.0 * std::cos(angle) * samples[j] + sum;"),
      ("coefficients[k] = 2.0 * sum;", "coefficients[k] = sum;")], "release"),
    ("j descending",
     [("for (std::int32_t j = 0; j < count; ++j) {", "for (std::int32_t j = count - 1; j >= 0; --j) {")],
     "release"),
    ("angle as (2j + 1) * ((k * pi) / 2N)",
     [("(odd * k_pi) / twice_count", "odd * (k_pi / twice_count)")], "release"),
    ("angle as ((2j + 1) * k) * pi / 2N",
     [("(odd * k_pi) / twice_count", "((odd * static_cast<double>(k)) * kPi) / twice_count")],
     "release"),
    ("pi to ten digits", [("3.141592653589793;", "3.141592654;")], "release"),
    ("2j in place of 2j + 1",
     [("static_cast<double>(OddIndex(j))", "static_cast<double>(2 * static_cast<std::int64_t>(j))")],
     "release"),
    ("status 0 on allocation failure", [("std::exit(1);", "std::exit(0);")], "release"),
    ("_Exit on allocation failure", [("std::exit(1);", "std::_Exit(1);")], "release"),
    ("allocation message changed",
     [("Error! Memory allocation failure!", "Error! Memory allocation failed!")], "release"),
    ("table-size message changed",
     [("at least a two value array!", "at least a two-value array!")], "release"),
    ("status 1 for a small table", [("std::exit(2);", "std::exit(1);")], "release"),
    ("size check written < 1", [("if (count <= 1) {", "if (count < 1) {")], "release"),
    ("final write check removed",
     [("if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {", "if (false) {")], "release"),
    ("final write check without its ferror half",
     [("if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {",
       "if (std::fflush(stdout) != 0) {")], "release"),
    ("%.5f", [('"Results[%d] = %f.\\n"', '"Results[%d] = %.5f.\\n"')], "release"),
    ("last coefficient skipped",
     [("for (std::int32_t i = 0; i < count; ++i) {", "for (std::int32_t i = 0; i < count - 1; ++i) {")],
     "release"),
    ("index printed from 1", [("static_cast<int>(i), coefficients[i]",
                               "static_cast<int>(i) + 1, coefficients[i]")], "release"),
    ("byte size formed in 32 bits",
     [("static_cast<std::int64_t>(count) * 8;", "count * 8;")], "release"),
    ("2N formed in 32 bits in its helper",
     [("return 2 * static_cast<std::int64_t>(count);", "return 2 * count;")], "release"),
    ("2j + 1 formed in 32 bits in its helper",
     [("return 2 * static_cast<std::int64_t>(j) + 1;", "return 2 * j + 1;")], "release"),
    ("locale adopted from the environment",
     [("#include <limits>", "#include <limits>\n#include <clocale>"),
      ("int main() {", "int main() {\n    std::setlocale(LC_ALL, \"\");")], "release"),
    ("the argument check accepts a negative count",
     [("if (count < 0) return DCT_II_ERROR_COUNT;", "if (count < 0) return DCT_II_OK;")], "release"),
    ("the argument check refuses a count of 0 with null pointers",
     [("if (count == 0) return DCT_II_OK;", "")], "release"),
    ("the argument check without its null check",
     [("if (samples == nullptr || coefficients == nullptr) return DCT_II_ERROR_NULL;", "")],
     "release"),
    ("the argument check without its overlap check",
     [("if (BlocksOverlap(samples, coefficients, count)) return DCT_II_ERROR_OVERLAP;", "")],
     "release"),
    ("adjacent blocks taken for overlapping",
     [("return distance < static_cast<std::uint64_t>(count) * sizeof(double);",
       "return distance <= static_cast<std::uint64_t>(count) * sizeof(double);")], "release"),
    ("overlap measured in doubles, not bytes",
     [("return distance < static_cast<std::uint64_t>(count) * sizeof(double);",
       "return distance < static_cast<std::uint64_t>(count);")], "release"),
    ("exact: a tie rounds away from zero, not to even",
     [("if (half && (sticky || (kept & 1u) != 0)) ++kept;", "if (half) ++kept;")], "release",
     "engine/decide.cpp"),
    ("exact: an exact zero is -0.0",
     [("        result = +0.0;  // an exact zero", "        result = -0.0;")], "release",
     "engine/decide.cpp"),
    ("exact: the orbit test skips the elimination over each prime",
     [("if ((index / strides[i]) % p != p - 1) continue;", "continue;")], "release",
     "engine/exact.cpp"),
    ("exact: the orbit test forgets the sign of odd powers",
     [("if (u % 2 != 0) NegateInPlace(g, limbs);", "")], "release", "engine/exact.cpp"),
    ("exact: the orbit test forgets the mirrored exponent",
     [("const std::int64_t e = a % 2 == 0 ? 2 * j + 1 : 4 * n - 2 * j - 1;",
       "const std::int64_t e = 2 * j + 1;")], "release", "engine/exact.cpp"),
    ("exact: the FFT trusts its result without a bound",
     [("result.uniform_bound = Up(1.25 + Up(error * (1.0 + 0x1p-60)));", "result.uniform_bound = 0.0;")],
     "release", "engine/transform.cpp"),
    ("exact: the direct sum trusts its result without a bound",
     [("bound += m == 0 ? (inexact[i] ? 1.0 : 0.0) : 2.04;", "bound += 0.0;")], "release",
     "engine/transform.cpp"),
    ("exact: the Bluestein kernel's scale off by one",
     [("plan.kernel_shift = shift - 4;", "plan.kernel_shift = shift - 3;")], "release",
     "engine/transform.cpp"),
    ("exact: samples in natural order, not Makhoul's",
     [("const std::int64_t position = j % 2 == 0 ? j / 2 : n - 1 - j / 2;",
       "const std::int64_t position = j;")], "release", "engine/transform.cpp"),
    ("exact: halving shifts in zeros",
     [("r.limb[L - 1] = static_cast<Limb>(static_cast<std::int64_t>(a.limb[L - 1]) >> 1);",
       "r.limb[L - 1] = a.limb[L - 1] >> 1;")], "release", "engine/kernels.h"),
    ("exact: a twiddle of the second octant with the wrong sign",
     [("w[quarter + j] = {Negate(s), Negate(c)};", "w[quarter + j] = {s, Negate(c)};")], "release",
     "engine/tables.cpp"),
    ("exact: a zero weight times an infinity gives the infinity",
     [("            if (folded == n) return std::numeric_limits<double>::quiet_NaN();", "")],
     "release", EXACT),
    ("exact: the library's sources lose the engine's transform",
     [("engine/last_resort.cpp engine/tables.cpp engine/transform.cpp)",
       "engine/last_resort.cpp engine/tables.cpp)")], "release", "CMakeLists.txt"),
    ("exact: ignores the arguments' status",
     [("    if (arguments != DCT_II_OK || count == 0) return arguments;",
       "    if (count == 0) return arguments;")], "release", EXACT),
    ("dctref: a number beyond the largest double read as an infinity",
     [("    if (errno == ERANGE && std::isinf(value)) {\n        return \"beyond the largest double: \" + shown + kLargestAccepted;\n    }", "")],
     "release", DCTREF),
    ("dctref: every ERANGE taken for overflow",
     [("    if (errno == ERANGE && std::isinf(value))", "    if (errno == ERANGE)")], "release", DCTREF),
    ("dctref: comments not stripped",
     [("std::min(line.find('#'), line.size());", "line.size();")], "release", DCTREF),
    ("dctref: columns counted from 0",
     [("            return Refuse(place, at + 1, problem);", "            return Refuse(place, at, problem);")],
     "release", DCTREF),
    ("dctref: status 0 after bad input",
     [("            if (std::fflush(stdout) != 0) WriteFailed();\n            return 1;", "            if (std::fflush(stdout) != 0) WriteFailed();\n            return 0;")],
     "release", DCTREF),
    ("dctref: --direct ignored",
     [("            options.direct = true;", "")], "release", DCTREF),
    ("dctref: the final flush not checked",
     [("    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) WriteFailed();\n    return 0;\n}\n\n}  // namespace",
       "    std::fflush(stdout);\n    return 0;\n}\n\n}  // namespace")], "release", DCTREF),
    ("dctref: a bad option exits 1",
     [("kUsage);\n            return 2;", "kUsage);\n            return 1;")], "release", DCTREF),
    ("2N formed in 32 bits in the routine",
     [("static_cast<double>(TwiceCount(count))", "static_cast<double>(2 * count)")], "sanitize"),
]


def run(command, cwd=None):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)


def build_and_test(build_dir):
    """None when everything passes; otherwise what failed."""
    built = run(["cmake", "--build", build_dir, "--parallel", str(os.cpu_count() or 2)])
    if built.returncode != 0:
        errors = [line for line in built.stdout.splitlines() if "error" in line]
        return "the build fails" + (f" ({errors[0].strip()[:120]})" if errors else "")
    tested = run(["ctest", "--test-dir", build_dir, "--no-tests=error", "--stop-on-failure",
                  "--parallel", str(os.cpu_count() or 2)])
    if tested.returncode == 0:
        return None
    # Only the FAILED list: ctest lists skipped tests the same way.
    failed_part = tested.stdout.partition("The following tests FAILED:")[2]
    failed = re.findall(r"^\s*\d+ - (\S+)", failed_part, re.MULTILINE)
    shown = ", ".join(failed[:3]) + (f" and {len(failed) - 3} more" if len(failed) > 3 else "")
    return f"{len(failed)} tests fail: {shown}" if failed else "ctest fails"


def plant(original, replacements, file):
    text = original
    for old, new in replacements:
        if text.count(old) != 1:
            sys.exit(f"{file} no longer holds exactly one '{old}': update {__file__}")
        text = text.replace(old, new)
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", default="", help="plant only faults whose name contains this")
    args = parser.parse_args()
    faults = [fault for fault in FAULTS if args.only in fault[0]]

    files = run(["git", "ls-files"], cwd=ROOT).stdout.split()
    with tempfile.TemporaryDirectory() as scratch:
        source_dir = os.path.join(scratch, "src")
        for name in files:
            os.makedirs(os.path.dirname(os.path.join(source_dir, name)), exist_ok=True)
            shutil.copy2(os.path.join(ROOT, name), os.path.join(source_dir, name))
        originals = {}
        for fault in faults:
            name = fault[3] if len(fault) > 3 else SOURCE
            with open(os.path.join(source_dir, name)) as f:
                originals[name] = f.read()

        builds = sorted({fault[2] for fault in faults})
        for build in builds:
            build_dir = os.path.join(scratch, build)
            configured = run(["cmake", "-S", source_dir, "-B", build_dir,
                              "-DDCT_II_BUILD_BENCHMARKS=OFF"] + BUILDS[build])
            failure = configured.stdout if configured.returncode else build_and_test(build_dir)
            if failure:
                print(f"the unchanged tree does not pass in the {build} build: {failure}")
                return 2

        survivors = 0
        for fault in faults:
            name, replacements, build = fault[:3]
            file = fault[3] if len(fault) > 3 else SOURCE
            path = os.path.join(source_dir, file)
            with open(path, "w") as f:
                f.write(plant(originals[file], replacements, file))
            verdict = build_and_test(os.path.join(scratch, build))
            if verdict is None:
                survivors += 1
                verdict = "SURVIVES: every test passes"
            print(f"{name} ({build} build): {verdict}", flush=True)
            with open(path, "w") as f:
                f.write(originals[file])

    print(f"{len(faults) - survivors} of {len(faults)} planted faults caught")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
