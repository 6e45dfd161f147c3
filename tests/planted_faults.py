#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plants known faults, one at a time, and checks that each is caught. A fault
in the sources, the version header, the manual pages or the packaging must be
caught by the test suite: the build fails, or some test does (CTest stops at
the first failing test, which is enough to know). A fault in one of CI's
check scripts (.ci/check-NAME) must be caught by .ci/planted_checks.py: with
it, the check passes on a fault planted for the check.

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
# exactly once; the file is DCT-II.cpp unless named. The build "checks" means
# no build: the file is a check script of .ci/, run by .ci/planted_checks.py.
EXACT = "DCT-II-exact.cpp"
DCTREF = "dctref.cpp"
VERSION_H = "cmake/DCT-II-version.h.in"
SYMBOLS = "debian/libdct-ii1.symbols"
PKG_CONFIG = "cmake/dct-ii.pc.in"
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
    ("exact: a tie rounds to the odd neighbour",
     [("return (bits & 1u) == 0 ? d1 : d2;", "return (bits & 1u) == 0 ? d2 : d1;")], "release", EXACT),
    ("exact: an exact zero of the slow path is -0.0",
     [("        result = +0.0;  // an exact zero, whatever the signs of the zeros summed",
       "        result = -0.0;")], "release", EXACT),
    ("exact: the exact test always says no",
     [("bool SlowPath::SumIsExactly(mpfr_ptr target, bool &exact) {",
       "bool SlowPath::SumIsExactly(mpfr_ptr target, bool &exact) {\n    if (target) { exact = false; return true; }")],
     "release", EXACT),
    ("exact: the exact test always says yes",
     [("bool SlowPath::SumIsExactly(mpfr_ptr target, bool &exact) {",
       "bool SlowPath::SumIsExactly(mpfr_ptr target, bool &exact) {\n    if (target) { exact = true; return true; }")],
     "release", EXACT),
    ("exact: the exact test skips the elimination over each prime",
     [("                if ((index / strides[i]) % p != p - 1) continue;", "                continue;")],
     "release", EXACT),
    ("exact: the exact test forgets the mirrored power",
     [("        mpfr_add(test_[mirror], test_[mirror], a, MPFR_RNDN);", "")], "release", EXACT),
    ("exact: the fast path trusts its double-double sum without a bound",
     [("    return 2.0 * relative * a_bound * (1.0 + 0x1p-40);", "    return 0.0 * relative * a_bound;")],
     "release", EXACT),
    ("exact: the slow path trusts its MPFR sum without a bound",
     [("    mpfr_mul_2si(bound, bound, 2 - static_cast<long>(precision), MPFR_RNDU);",
       "    mpfr_set_zero(bound, 1);")], "release", EXACT),
    ("exact: the table's low parts dropped",
     [("        entry.lo = q.sign * quarter_lo[m];", "        entry.lo = 0.0;")], "release", EXACT),
    ("exact: a zero weight times an infinity gives the infinity",
     [("            if (e % (2 * n) == n) return std::numeric_limits<double>::quiet_NaN();", "")],
     "release", EXACT),
    ("exact: the overflow threshold rounds to the largest double",
     [("    if (std::isinf(d2)) return d2;", "    if (std::isinf(d2)) return d1;")], "release", EXACT),
    ("exact: ignores the arguments' status",
     [("    if (arguments != DCT_II_OK || count == 0) return arguments;",
       "    if (count == 0) return arguments;")], "release", EXACT),
    ("dctref: a number beyond the largest double read as an infinity",
     [("    if (errno == ERANGE && std::isinf(value)) return \"beyond the largest double\";", "")],
     "release", DCTREF),
    ("dctref: every ERANGE taken for overflow",
     [("    if (errno == ERANGE && std::isinf(value))", "    if (errno == ERANGE)")], "release", DCTREF),
    ("dctref: comments not stripped",
     [("std::min(line.find('#'), line.size());", "line.size();")], "release", DCTREF),
    ("dctref: columns counted from 0",
     [("place.file, place.line, at + 1,\n                         problem", "place.file, place.line, at,\n                         problem")],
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
    # versions, packaging metadata and CI checks
    ("version: DCT_II_VERSION weighs the minor number 1000",
     [("DCT_II_VERSION_MINOR * 100 +", "DCT_II_VERSION_MINOR * 1000 +")], "release", VERSION_H),
    ("version: DCT_II_VERSION without its parentheses",
     [("    (DCT_II_VERSION_MAJOR * 10000 + DCT_II_VERSION_MINOR * 100 + DCT_II_VERSION_PATCH)",
       "    DCT_II_VERSION_MAJOR * 10000 + DCT_II_VERSION_MINOR * 100 + DCT_II_VERSION_PATCH")],
     "release", VERSION_H),
    ("man page: DCT-II.1's title line at the last release",
     [('"DCT-II 1.2.0" "User Commands"', '"DCT-II 1.1.0" "User Commands"')], "release",
     "doc/DCT-II.1"),
    ("man page: dctref.1's title line at the last release",
     [('"DCT-II 1.2.0" "User Commands"', '"DCT-II 1.1.0" "User Commands"')], "release",
     "doc/dctref.1"),
    ("man page: DCT-II.1's example one digit off",
     [("Results[3] = 0.691754.", "Results[3] = 0.691755.")], "release", "doc/DCT-II.1"),
    ("man page: dctref.1's example one digit off",
     [("0 2.8284271247461903", "0 2.8284271247461904")], "release", "doc/dctref.1"),
    ("packaging: DCT_II_exact's minimum version older than its release",
     [(" DCT_II_exact@Base 1.2.0", " DCT_II_exact@Base 1.1.0")], "release", SYMBOLS),
    ("packaging: DCT_II_into's minimum version newer than its release",
     [(" DCT_II_into@Base 1.1.0", " DCT_II_into@Base 1.2.0")], "release", SYMBOLS),
    ("packaging: libdct-ii-dev without libmpfr-dev",
     [("Depends: libdct-ii1 (= ${binary:Version}), libmpfr-dev, ${misc:Depends}",
       "Depends: libdct-ii1 (= ${binary:Version}), ${misc:Depends}")], "release", "debian/control"),
    ("packaging: libdct-ii-dev on any libdct-ii1",
     [("libdct-ii1 (= ${binary:Version})", "libdct-ii1")], "release", "debian/control"),
    ("packaging: debian/changelog a release behind",
     [("dct-ii (1.2.0) unstable", "dct-ii (1.1.0) unstable")], "release", "debian/changelog"),
    ("packaging: the pkg-config prefix the configured one, not the installed one",
     [("prefix=${pcfiledir}/@DCT_II_PC_TO_PREFIX@", "prefix=@CMAKE_INSTALL_PREFIX@")], "release",
     PKG_CONFIG),
    ("packaging: the pkg-config includedir the configured one",
     [("includedir=${prefix}/@CMAKE_INSTALL_INCLUDEDIR@",
       "includedir=@CMAKE_INSTALL_FULL_INCLUDEDIR@")],
     "release", PKG_CONFIG),
    ("packaging: the pkg-config version only major.minor",
     [("Version: @PROJECT_VERSION@", "Version: @PROJECT_VERSION_MAJOR@.@PROJECT_VERSION_MINOR@")],
     "release", PKG_CONFIG),
    ("CI: check-golden without errexit, so its last line says all is well",
     [("set -euo pipefail", "set -uo pipefail")], "checks", ".ci/check-golden"),
    ("CI: check-golden's git diff without its exit code",
     [("git diff --exit-code --", "git diff --")], "checks", ".ci/check-golden"),
    ("CI: check-format's clang-format without --Werror",
     [("clang-format --dry-run --Werror", "clang-format --dry-run")], "checks", ".ci/check-format"),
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


def fault_in_check_survives(source_dir, check):
    """Runs .ci/planted_checks.py on one check of the tree: whether a fault
    planted for the check survives it (None when planted_checks.py itself
    fails), and the line that tells."""
    result = run([sys.executable, os.path.join(source_dir, ".ci", "planted_checks.py"),
                  "--check", check, "--skip-lint"], cwd=source_dir)
    lines = result.stdout.strip().splitlines() or ["no output"]
    survivors = [line for line in lines if "SURVIVES" in line]
    if survivors:
        return True, survivors[0].split("; the end of its output")[0]
    return (False if result.returncode == 0 else None), lines[-1]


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

        builds = sorted({fault[2] for fault in faults} - {"checks"})
        for build in builds:
            build_dir = os.path.join(scratch, build)
            configured = run(["cmake", "-S", source_dir, "-B", build_dir,
                              "-DDCT_II_BUILD_BENCHMARKS=OFF"] + BUILDS[build])
            failure = configured.stdout if configured.returncode else build_and_test(build_dir)
            if failure:
                print(f"the unchanged tree does not pass in the {build} build: {failure}")
                return 2
        for check in sorted({os.path.basename(f[3]) for f in faults if f[2] == "checks"}):
            survives, line = fault_in_check_survives(source_dir, check)
            if survives is not False:
                print(f"{check} misses a fault planted for it in the unchanged tree: {line}")
                return 2

        survivors = 0
        for fault in faults:
            name, replacements, build = fault[:3]
            file = fault[3] if len(fault) > 3 else SOURCE
            path = os.path.join(source_dir, file)
            with open(path, "w") as f:
                f.write(plant(originals[file], replacements, file))
            if build == "checks":
                survives, line = fault_in_check_survives(source_dir, os.path.basename(file))
                if survives:
                    let_through = line.split(": SURVIVES")[0]
                    verdict = f"caught, the check now lets a fault through: {let_through}"
                else:
                    survivors += 1
                    verdict = f"SURVIVES: {line}"
            else:
                verdict = build_and_test(os.path.join(scratch, build))
                if verdict is None:
                    survivors += 1
                    verdict = "SURVIVES: every test passes"
            where = "planted_checks.py" if build == "checks" else f"{build} build"
            print(f"{name} ({where}): {verdict}", flush=True)
            with open(path, "w") as f:
                f.write(originals[file])

    print(f"{len(faults) - survivors} of {len(faults)} planted faults caught")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
