#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plants known faults, one at a time, and checks that each is caught. A fault
in the sources, the version header, the manual pages or the packaging must be
caught by the test suite: the build fails, or some test does (CTest stops at
the first failing test, which is enough to know). A fault in one of CI's
check scripts (.ci/check-NAME) must be caught by .ci/planted_checks.py: with
it, the check passes on a fault planted for the check. A fault in another of
CI's files (or one that a CI step, not the suite, exists to catch) must make
that step fail, saying what it exists to say.

    python3 tests/planted_faults.py [--only SUBSTRING] [--record] [--coverage]

Every source, build, packaging and CI file that git tracks, and every manual
page, must be named by a fault: here, or in .ci/planted_checks.py (a fault
planted in the file, or in a package built from it, or, for a check script, a
fault the check must catch); --coverage lists the files and what names each,
and a run fails before planting anything while one is named by none and is
not listed in AWAITING (which every run prints).

Works on a copy of the source tree in a temporary folder, built as the README's
test command builds it (Release, static; with Ninja where it is installed),
with the measuring tools of bench/ (their faults need Google Benchmark, FFTW
with its quad library, valgrind, NumPy and SciPy, as CI installs them), and,
for the faults that only the sanitizers can see, in a Debug build under
AddressSanitizer and UndefinedBehaviorSanitizer. The work tree is never
touched. Each fault first runs the tests that caught it last time
(tests/planted_faults_catchers.tsv, which --record rewrites) and those that
caught its file's other faults; when none of them fails, the whole suite.
Exit status 0 when every fault is caught, 1 when one survives, 2 when the
unchanged tree fails.
"""

import argparse
import runpy
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SOURCE = "DCT-II.cpp"

# The suite's long correctly rounded reference cases (a regular expression of
# CTest names).
LONG_REFERENCES = "^(EveryCoefficient|LargeSampled)/"
# The suite's tests that take seconds (a regular expression of CTest names):
# run once the others pass.
SLOW_TESTS = (r"^(FamilyTest\.(Random|Structured)TablesMatchTheDirectSums|family_reference_[a-z]+_[0-9]|"
              r"ExactCacheTest\.TablesKeptBetweenCallsStayWithinTheirBound|"
              r"LocaleTest\.CommaDecimalLocaleLeavesTheReportUnchanged)$")

# The Python module's tests.
PYTHON_TESTS = "^python/"

BUILDS = {
    # With the measuring tools, which run in the suite and check their results.
    "release": ["-DDCT_II_BUILD_BENCHMARKS=ON"],
    "sanitize": ["-DCMAKE_BUILD_TYPE=Debug", "-DDCT_II_SANITIZE=ON", "-DDCT_II_STATIC=OFF",
                 "-DDCT_II_BUILD_BENCHMARKS=OFF"],
}

# (name, [(text, replacement), ...], build[, file[, command, expected]]). Each
# text must occur exactly once; the file is DCT-II.cpp unless named. The build
# "checks" means no build: the file is a check script of .ci/, run by
# .ci/planted_checks.py. The build "ci" means no build either: the command, a
# step of CI run in the copy of the tree ({build} stands for the release
# build's folder), must pass on the unchanged tree and fail on the fault with
# a line of its output matching the regular expression expected.
EXACT = "DCT-II-exact.cpp"
ENGINE = "engine/engine.cpp"
FAMILY = "DCT-II-family.cpp"
DCTREF = "dctref.cpp"
VERSION_H = "cmake/DCT-II-version.h.in"
SYMBOLS = "debian/libdct-ii1.symbols"
PKG_CONFIG = "cmake/dct-ii.pc.in"
# CI's reading of its bash scripts, and its check scripts on faults planted
# for them (both .ci/planted_checks.py).
LINT = [sys.executable, ".ci/planted_checks.py", "--lint-only"]
NOT_STRICT = r"its first command is not `set -euo pipefail`"
PLANTED_CHECKS = [sys.executable, ".ci/planted_checks.py", "--skip-lint"]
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
     [("for (std::int64_t top = 0; top < q; top += p * stride) {",
       "for (std::int64_t top = q; top < q; top += p * stride) {")], "release",
     "engine/exact.cpp"),
    ("exact: the elimination over a prime folds onto p - 2 of its indices",
     [("for (std::int64_t v = 1; v < p; ++v)\n                        AddLimbs(",
       "for (std::int64_t v = 2; v < p; ++v)\n                        AddLimbs(")], "release",
     "engine/exact.cpp"),
    ("ortho: the classes of u' = 5 and 1 mod 8 taken for one",
     [("(u % 8 > 4 ? 8 - u % 8 : u % 8)", "(u % 8 > 4 ? u % 8 - 4 : u % 8)")], "release", ENGINE),
    ("ortho: the classes of u' = 5 and 7 mod 8 both taken for 1",
     [("(u % 8 > 4 ? 8 - u % 8 : u % 8)", "(u % 8 > 4 ? 1 : u % 8)")], "release", ENGINE),
    ("exact: a quotient by the product with 1/d left one short",
     [("        if (r >= d_) {\n            r -= d_;\n            ++q;\n        }\n", "")], "release",
     "engine/shape.h"),
    ("exact: the orbit test forgets the sign of odd powers",
     [("if (u % 2 != 0) NegateInPlace(g, limbs);", "")], "release", "engine/exact.cpp"),
    ("exact: the orbit test forgets the mirrored exponent",
     [("std::int64_t Minus(const std::int64_t e) const { return Reduced(-e - shift); }",
       "std::int64_t Minus(const std::int64_t e) const { return Reduced(e - shift); }")], "release",
     ENGINE),
    ("exact: a pair of terms on one power counted once",
     [("if (!shape_.sine) terms[count++] = {m, p + 1, plus};",
       "if (!shape_.sine) terms[count++] = {m, p, plus};")], "release", ENGINE),
    ("exact: the sine's pair of terms on one power kept",
     [("if (!shape_.sine) terms[count++] = {m, p + 1, plus};",
       "terms[count++] = {m, p + 1, plus};")], "release", ENGINE),
    ("exact: 2 cos(2 pi e / 6) with a wrong sign",
     [("{2, 1, -1, -2, -1, 1}};\n    std::int64_t count", "{2, 1, -1, -2, -1, -1}};\n    std::int64_t count")],
     "release", ENGINE),
    ("exact: 2 cos(2 pi / 3) taken as +1",
     [("{2, -1, -1}, {2, 0, -2, 0}, {}, {2, 1, -1, -2, -1, 1}};\n    std::int64_t count",
       "{2, -1, 1}, {2, 0, -2, 0}, {}, {2, 1, -1, -2, -1, 1}};\n    std::int64_t count")],
     "release", ENGINE),
    ("exact: 2 cos(pi) taken as 2 at d = 4",
     [("{2, 0, -2, 0}, {}, {2, 1, -1, -2, -1, 1}};\n    std::int64_t count",
       "{2, 0, 2, 0}, {}, {2, 1, -1, -2, -1, 1}};\n    std::int64_t count")], "release", ENGINE),
    ("exact: an integer cosine weight of 2 taken as 1",
     [("weight == 2 || weight == -2 ? p + 1 : p, 0};", "p, 0};")], "release", ENGINE),
    ("exact: the sine's classes taken for integer cosines",
     [("return !shape_.sine && !shape_.rooted && (d <= 4 || d == 6);",
       "return !shape_.rooted && (d <= 4 || d == 6);")], "release", ENGINE),
    ("exact: d = 5 taken for an integer cosine",
     [("(d <= 4 || d == 6);", "(d <= 6);")], "release", ENGINE),
    ("exact: an exponent below minus the order is reduced once",
     [("return f < 0 ? f + order : f;", "return f;")], "release", ENGINE),
    ("exact: the sum at zeta = -1 forgets the signs of odd powers",
     [("const bool negated = d == 2 && terms[i].exponent % 2 != 0;", "const bool negated = false;")],
     "release", "engine/exact.cpp"),
    ("decide: a wide integer's conversion keeps 64 bits in a signed word",
     [("const int drop = length - 63;", "const int drop = length - 64;")], "release",
     "engine/decide.cpp"),
    ("decide: a wide double's integer is shifted one place short",
     [("static_cast<WideLimb>(m) << (biased - 1075)", "static_cast<WideLimb>(m) << (biased - 1076)")],
     "release", "engine/decide.cpp"),
    ("engine: a negative subnormal sample's significand keeps frexp's sign",
     [("std::ldexp(std::fabs(std::frexp(samples_[j], &e)), 53)",
       "std::ldexp(std::frexp(samples_[j], &e), 53)")], "release", ENGINE),
    ("exact: the FFT trusts its result without a bound",
     [("result.uniform_bound = Up(1.25 + Up(error * (1.0 + 0x1p-60)));\n            result.exponent",
       "result.uniform_bound = 0.0;\n            result.exponent")],
     "release", "engine/transform.cpp"),
    ("exact: the halved DCT-IV trusts its result without a bound",
     [("result.uniform_bound = Up(1.25 + Up(error * (1.0 + 0x1p-60)));\n    result.exponent",
       "result.uniform_bound = 0.0;\n    result.exponent")],
     "release", "engine/transform.cpp"),
    ("exact: the direct sum trusts its result without a bound",
     [("bounds[t][half] += m == 0 ? (inexact[i] ? 1.0 : 0.0) : 2.04;", "bounds[t][half] += 0.0;")],
     "release", "engine/transform.cpp"),
    ("exact: the Bluestein kernel's scale off by one",
     [("plan.kernel_shift = shift - 4;", "plan.kernel_shift = shift - 3;")], "release",
     "engine/transform.cpp"),
    ("exact: samples in natural order, not Makhoul's",
     [("const std::int64_t position = j % 2 == 0 ? j / 2 : n - 1 - j / 2;",
       "const std::int64_t position = j;")], "release", "engine/transform.cpp"),
    ("exact: halving shifts in zeros",
     [("r.limb[L - 1] = static_cast<Limb>(static_cast<std::int64_t>(a.limb[L - 1]) >> 1);",
       "r.limb[L - 1] = a.limb[L - 1] >> 1;")], "release", "engine/kernels.h"),
    ("exact: the two-limb product's high limbs multiplied unsigned",
     [("static_cast<SignedWideLimb>(static_cast<std::int64_t>(a1)) * static_cast<std::int64_t>(b1);",
       "static_cast<SignedWideLimb>(static_cast<WideLimb>(a1) * b1);")],
     "release", "engine/kernels.h"),
    ("exact: the two-limb product's middle carry dropped",
     [("(p10 >> 64) + (middle >> 64) -", "(p10 >> 64) -")], "release", "engine/kernels.h"),
    ("exact: the two-limb product corrects a negative b with b's own low limb",
     [("(a0 & b_mask) - (b0 & a_mask)", "(b0 & b_mask) - (b0 & a_mask)")], "release",
     "engine/kernels.h"),
    ("exact: the wide product leaves a negative second factor uncorrected",
     [("    if (IsNegative(b)) subtract_high(a);\n", "")], "release", "engine/kernels.h"),
    ("exact: a sum of double-length products drops a carry",
     [("            acc[i] = s + carry;\n            carry = c1 | (acc[i] < s);\n        }\n    }\n}",
       "            acc[i] = s + carry;\n            carry = c1;\n        }\n    }\n}")],
     "release", "engine/kernels.h"),
    ("exact: the twiddle's shift drops one bit too few",
     [("r.limb[i] = (p[L - 1 + i] >> 62) | (p[L + i] << 2);",
       "r.limb[i] = (p[L - 1 + i] >> 63) | (p[L + i] << 2);")], "release", "engine/kernels.h"),
    ("exact: the exact tests' accumulator drops a borrow's own carry",
     [("            const Limb r = d - carry;\n            carry = b1 | (d < carry);",
       "            const Limb r = d - carry;\n            carry = b1;")], "release", "engine/kernels.h"),
    ("exact: a twiddle of the second octant with the wrong sign",
     [("w[quarter + j] = {Negate(s), Negate(c)};", "w[quarter + j] = {s, Negate(c)};")], "release",
     "engine/tables.cpp"),
    ("exact: a zero weight times an infinity gives the infinity",
     [("            if (m == shape.plan_count) return std::numeric_limits<double>::quiet_NaN();", "")],
     "release", ENGINE),
    ("exact: the caller's block written before the transform succeeds",
     [("    Array<double> block;\n",
       "    Array<double> block;\n    std::memset(results, 0, static_cast<std::size_t>(shape.count) * sizeof(double));\n")],
     "release", ENGINE),
    ("exact: the FFT's bound without its floors and twiddles",
     [("return Up(Up(input_error * Up(shrink)) + Up(per_stage * 3.415));",
       "return Up(input_error * Up(shrink));")], "release", "engine/bound.h"),
    ("header: the memory status renumbered",
     [("#define DCT_II_ERROR_MEMORY 4", "#define DCT_II_ERROR_MEMORY 6")], "release", "DCT-II.h"),
    ("exact: the last resort forgets the sign of a weight",
     [("const double x = negative ? -job->samples[j] : job->samples[j];",
       "const double x = job->samples[j];")], "release", "engine/last_resort.cpp"),
    ("exact: the library's sources lose the engine's transform",
     [("engine/last_resort.cpp engine/tables.cpp engine/transform.cpp)",
       "engine/last_resort.cpp engine/tables.cpp)")], "release", "CMakeLists.txt"),
    ("exact: ignores the arguments' status",
     [("    if (arguments != DCT_II_OK || count == 0) return arguments;",
       "    if (count == 0) return arguments;")], "release", EXACT),
    ("dctref: a number beyond the largest double read as an infinity",
     [("    if (errno == ERANGE && std::isinf(value)) {\n"
       "        return \"beyond the largest double: \" + shown + kLargestAccepted;\n    }\n", "")],
     "release", DCTREF),
    ("dctref: every ERANGE taken for overflow",
     [("    if (errno == ERANGE && std::isinf(value))", "    if (errno == ERANGE)")], "release", DCTREF),
    ("dctref: comments not stripped",
     [("std::min(line.find('#'), line.size());", "line.size();")], "release", DCTREF),
    ("dctref: columns counted from 0",
     [("place.line, column,\n", "place.line, column - 1,\n")],
     "release", DCTREF),
    ("dctref: status 0 after bad input",
     [("            if (std::fflush(stdout) != 0) WriteFailed();\n            return 1;", "            if (std::fflush(stdout) != 0) WriteFailed();\n            return 0;")],
     "release", DCTREF),
    ("dctref: --direct ignored",
     [("            options.direct = true;", "")], "release", DCTREF),
    ("dctref: the final flush not checked",
     [("    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) WriteFailed();\n    return 0;\n}\n\n// A bad option's",
       "    std::fflush(stdout);\n    return 0;\n}\n\n// A bad option's")], "release", DCTREF),
    ("dctref: a bad option exits 1",
     [("kUsage);\n            return 2;", "kUsage);\n            return 1;")], "release", DCTREF),
    # dctref input, manual pages and documentation
    ("dctref: CR LF not stripped",
     [("        if (c == '\\n' && !line.empty() && line.back() == '\\r') line.pop_back();\n", "")],
     "release", DCTREF),
    ("dctref: a CR without its line feed stripped at the end of input",
     [("if (c == '\\n' && !line.empty() && line.back() == '\\r')", "if (!line.empty() && line.back() == '\\r')")],
     "release", DCTREF),
    ("dctref: every CR before the line feed stripped",
     [("if (c == '\\n' && !line.empty() && line.back() == '\\r') line.pop_back();",
       "while (c == '\\n' && !line.empty() && line.back() == '\\r') line.pop_back();")],
     "release", DCTREF),
    ("dctref: the byte-order mark not skipped", [("                line.erase(0, 3);\n", "")],
     "release", DCTREF),
    ("dctref: the byte-order mark skipped on every line",
     [("        if (++place.line == 1) {", "        if (++place.line >= 1) {")], "release", DCTREF),
    ("dctref: columns count the byte-order mark",
     [("                line.erase(0, 3);", "                line.replace(0, 3, \"   \");")],
     "release", DCTREF),
    ("dctref: a UTF-16 file read as text",
     [("line.compare(0, 2, \"\\xff\\xfe\") == 0 || line.compare(0, 2, \"\\xfe\\xff\") == 0", "false")],
     "release", DCTREF),
    ("dctref: commas not accepted",
     [("while (stop < end && !IsBlank(line[stop]) && line[stop] != ',') ++stop;",
       "while (stop < end && !IsBlank(line[stop])) ++stop;")], "release", DCTREF),
    ("dctref: an empty field between commas accepted",
     [("if (samples.empty() || comma != std::string::npos) {", "if (samples.empty()) {")],
     "release", DCTREF),
    ("dctref: a leading comma accepted",
     [("if (samples.empty() || comma != std::string::npos) {", "if (comma != std::string::npos) {")],
     "release", DCTREF),
    ("dctref: a trailing comma accepted",
     [("        return Refuse(place, comma + 1, kNoSampleAfter);", "        return true;")],
     "release", DCTREF),
    ("dctref: a NUL byte ends a sample, as strtod reads it",
     [("        if (const std::size_t nul = token.find('\\0'); nul != std::string::npos) {\n"
       "            return Refuse(place, at + nul + 1, kNul);\n        }\n", ""),
      ("if (end != token.c_str() + token.size())", "if (*end != '\\0')")], "release", DCTREF),
    ("dctref: a NUL byte in a sample is not a number",
     [("        if (const std::size_t nul = token.find('\\0'); nul != std::string::npos) {\n"
       "            return Refuse(place, at + nul + 1, kNul);\n        }\n", "")], "release", DCTREF),
    ("dctref: a NUL byte in a comment passes",
     [("    if (const std::size_t nul = line.find('\\0', end); nul != std::string::npos) {\n"
       "        return Refuse(place, nul + 1, kNul);\n    }\n", "")], "release", DCTREF),
    ("dctref: -h refused", [("argument == \"-h\" || ", "")], "release", DCTREF),
    ("dctref: a control byte shown raw",
     [("(byte >= 0x20 && byte < 0x7f) || (keep_utf8", "byte < 0x7f || (keep_utf8")], "release", DCTREF),
    ("dctref: bytes from 0x80 shown raw in a sample",
     [("(keep_utf8 && byte >= 0x80)", "byte >= 0x80")], "release", DCTREF),
    ("dctref: a backslash not escaped", [("            shown += \"\\\\\\\\\";", "            shown += c;")],
     "release", DCTREF),
    ("dctref: CR shown as \\x0d", [("            shown += \"\\\\r\";", "            shown += \"\\\\x0d\";")],
     "release", DCTREF),
    ("dctref: a file name's UTF-8 escaped",
     [("Shown(file, true).c_str(),", "Shown(file).c_str(),")], "release", DCTREF),
    ("dctref: a file name shown raw", [("Shown(file, true).c_str(),", "file.c_str(),")],
     "release", DCTREF),
    ("dctref: an option shown raw", [("Shown(argument).c_str(),", "argument.c_str(),")],
     "release", DCTREF),
    ("dctref: the largest double misquoted",
     [("1.7976931348623157e+308", "1.797693134862316e+308")], "release", DCTREF),
    ("dctref man: DCT_II_exact(3) with another version",
     [('.TH DCT_II_exact 3 2026-12-21 "DCT-II 1.3.0"', '.TH DCT_II_exact 3 2026-12-21 "DCT-II 1.1.0"')],
     "release", "doc/DCT_II_exact.3"),
    ("dctref man: DCT-II(1) sees no dctref(1)", [(".BR dctref (1),\n", "")], "release", "doc/DCT-II.1"),
    ("dctref man: DCT_II_into(3) sees no DCT_II_exact(3)",
     [(".BR DCT_II_exact (3),\n", "")], "release", "doc/DCT_II_into.3"),
    ("dctref man: DCT_II(3) with an undefined macro",
     [(".SH VERSIONS\n", ".SH VERSIONS\n.Pp\n")], "release", "doc/DCT_II.3"),
    ("dctref man: DCT_II_exact(3)'s prototype names another parameter",
     [('", double *" coefficients );', '", double *" out );')], "release", "doc/DCT_II_exact.3"),
    ("dctref man: DCT_II_exact(3) gives a status the wrong value",
     [('.BR DCT_II_ERROR_MEMORY " (4)"', '.BR DCT_II_ERROR_MEMORY " (5)"')], "release",
     "doc/DCT_II_exact.3"),
    ("dctref man: DCT_II_exact(3)'s example shows the direct sum's output",
     [("\n0 2.8284271247461903\n", "\n0 2.8284271247461898\n")], "release", "doc/DCT_II_exact.3"),
    ("dctref man: DCT_II_exact.3 not installed",
     [("DCT_II.3 DCT_II_into.3 DCT_II_exact.3 DCT_II_transform.3)",
       "DCT_II.3 DCT_II_into.3 DCT_II_transform.3)")], "release",
     "cmake/install.cmake"),
    ("dctref man: the routines' pages installed in section 1",
     [("DESTINATION ${CMAKE_INSTALL_MANDIR}/man3", "DESTINATION ${CMAKE_INSTALL_MANDIR}/man1")],
     "release", "cmake/install.cmake"),
    ("dctref man: the routines' pages installed with the programs",
     [("man3\n  COMPONENT development)", "man3\n  COMPONENT program)")], "release",
     "cmake/install.cmake"),
    ("dctref packaging: DCT_II_into.3 in no package",
     [("usr/share/man/man3/DCT_II_into.3.gz\n", "")], "release", "debian/libdct-ii-dev.install"),
    ("dctref packaging: DCT_II.3 in the programs' package",
     [("usr/share/man/man1/dctref.1.gz\n", "usr/share/man/man1/dctref.1.gz\nusr/share/man/man3/DCT_II.3.gz\n")],
     "release", "debian/dct-ii.install"),
    ("dctref packaging: a note left out of the documentation", [("doc/testing.md\n", "")], "release",
     "debian/libdct-ii-dev.docs"),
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
     [('"DCT-II 1.3.0" "User Commands"', '"DCT-II 1.1.0" "User Commands"')], "release",
     "doc/DCT-II.1"),
    ("man page: dctref.1's title line at the last release",
     [('"DCT-II 1.3.0" "User Commands"', '"DCT-II 1.1.0" "User Commands"')], "release",
     "doc/dctref.1"),
    ("man page: DCT-II.1's example one digit off",
     [("Results[3] = 0.691754.", "Results[3] = 0.691755.")], "release", "doc/DCT-II.1"),
    ("man page: dctref.1's example one digit off",
     [("$ echo \"1 \\-1\" | dctref\n0 2.8284271247461903",
       "$ echo \"1 \\-1\" | dctref\n0 2.8284271247461904")], "release", "doc/dctref.1"),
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
     [("dct-ii (1.3.0) unstable", "dct-ii (1.2.9) unstable")], "release", "debian/changelog"),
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
    # Every file named: CI's other scripts, each caught by the CI step that
    # reads or runs it.
    ("CI: .ci/run without nounset", [("set -euo pipefail", "set -eo pipefail")], "ci", ".ci/run",
     LINT, NOT_STRICT),
    ("CI: install-missing without pipefail", [("set -euo pipefail", "set -eu")], "ci",
     ".ci/install-missing", LINT, NOT_STRICT),
    ("CI: test-target without errexit", [("set -euo pipefail", "set -uo pipefail")], "ci",
     ".ci/test-target", LINT, NOT_STRICT),
    # The checks that build and read the packages, named here by the lint
    # that holds every CI script strict (the faults each check must catch are
    # planted by .ci/planted_checks.py, which builds the packages once).
    ("CI: check-packages without errexit", [("set -euo pipefail", "set -uo pipefail")], "ci",
     ".ci/check-packages", LINT, NOT_STRICT),
    ("CI: check-package-contents without pipefail", [("set -euo pipefail", "set -eu")], "ci",
     ".ci/check-package-contents", LINT, NOT_STRICT),
    ("CI: check-lintian without nounset", [("set -euo pipefail", "set -eo pipefail")], "ci",
     ".ci/check-lintian", LINT, NOT_STRICT),
    ("CI: check-scipy without errexit", [("set -euo pipefail", "set -uo pipefail")], "ci",
     ".ci/check-scipy", LINT, NOT_STRICT),
    ("CI: check-shared-install without pipefail", [("set -euo pipefail", "set -eu")], "ci",
     ".ci/check-shared-install", LINT, NOT_STRICT),
    ("CI: check-subproject without nounset", [("set -euo pipefail", "set -eo pipefail")], "ci",
     ".ci/check-subproject", LINT, NOT_STRICT),
    ("CI: readme-line's target pattern without digits",
     [("target) pattern='bash \\.ci\\/test-target [a-z0-9]*' ;;",
       "target) pattern='bash \\.ci\\/test-target [a-z]*' ;;")], "ci", ".ci/readme-line",
     ["bash", ".ci/check-readme", "--local", "{build}"], r"README\.md: no single target line"),
    ("CI: readme_blocks.py's check looks only at the Install section",
     [("if group_of(s, l) is None]", "if s == \"Install\" and group_of(s, l) is None]")], "ci",
     ".ci/readme_blocks.py", PLANTED_CHECKS + ["--check", "check-readme", "--build", "{build}"],
     "a README shell block that no group runs: SURVIVES"),
    ("CI: lib.sh's fail() only prints",
     [('  echo "$check_name: $*" >&2\n  exit 1\n}', '  echo "$check_name: $*" >&2\n}')], "ci",
     ".ci/lib.sh", PLANTED_CHECKS + ["--check", "check-static-install", "--only", "minor version"],
     r"the minor version macro from the patch number: SURVIVES"),
    ("CI: planted_checks.py takes what a check must say from the start of a line only",
     [("if re.search(expected, line):", "if re.match(expected, line):")], "ci",
     ".ci/planted_checks.py", PLANTED_CHECKS + ["--check", "check-format"],
     r"a line misformatted: fails .* without saying"),
    ("CI: debian_sources.py leaves out Debian's security archive",
     [('r"/debian(-security)?/?$"', 'r"/debian/?$"')], "ci", ".ci/debian_sources.py",
     [sys.executable, "tests/debian_sources_test.py"], r"^FAIL: test_one_line_entries"),
    ("format: a column limit of 120", [("ColumnLimit: 100", "ColumnLimit: 120")], "ci",
     ".clang-format", ["bash", ".ci/check-format"], r"\[-Wclang-format-violations\]"),
    # The cross toolchain files, against dpkg's table of architectures.
    ("toolchain: arm64 run under the armhf emulator",
     [("qemu-aarch64-static)", "qemu-arm-static)")], "ci", "cmake/toolchains/aarch64-linux-gnu.cmake",
     ["bash", ".ci/check-toolchains", "arm64"], r"arm64: qemu-arm-static does not run the C probe"),
    ("toolchain: armhf built for the soft-float ABI",
     [("set(DCT_II_TARGET_TRIPLET arm-linux-gnueabihf)", "set(DCT_II_TARGET_TRIPLET arm-linux-gnueabi)")],
     "ci", "cmake/toolchains/arm-linux-gnueabihf.cmake", ["bash", ".ci/check-toolchains", "armhf"],
     r"armhf: (the probe does not configure|.* targets arm-linux-gnueabi,)"),
    ("toolchain: i386 run under the x86-64 emulator",
     [("qemu-i386-static)", "qemu-x86_64-static)")], "ci", "cmake/toolchains/i686-linux-gnu.cmake",
     ["bash", ".ci/check-toolchains", "i386"], r"i386: qemu-x86_64-static does not run the C probe"),
    ("toolchain: ppc64el run under the big-endian emulator",
     [("qemu-ppc64le-static)", "qemu-ppc64-static)")], "ci",
     "cmake/toolchains/powerpc64le-linux-gnu.cmake", ["bash", ".ci/check-toolchains", "ppc64el"],
     r"ppc64el: qemu-ppc64-static does not run the C probe"),
    ("toolchain: riscv64 run under the 32-bit emulator",
     [("qemu-riscv64-static)", "qemu-riscv32-static)")], "ci",
     "cmake/toolchains/riscv64-linux-gnu.cmake", ["bash", ".ci/check-toolchains", "riscv64"],
     r"riscv64: qemu-riscv32-static does not run the C probe"),
    ("toolchain: s390x built for 31-bit s390",
     [("set(DCT_II_TARGET_TRIPLET s390x-linux-gnu)", "set(DCT_II_TARGET_TRIPLET s390-linux-gnu)")],
     "ci", "cmake/toolchains/s390x-linux-gnu.cmake", ["bash", ".ci/check-toolchains", "s390x"],
     r"s390x: (the probe does not configure|.* targets s390-linux-gnu,)"),
    ("toolchain: C++ compiled by the cross C compiler",
     [("set(CMAKE_CXX_COMPILER ${DCT_II_TARGET_TRIPLET}-g++)",
       "set(CMAKE_CXX_COMPILER ${DCT_II_TARGET_TRIPLET}-gcc)")], "ci",
     "cmake/toolchains/debian-cross.cmake", ["bash", ".ci/check-toolchains", "arm64"],
     r"arm64: the probe does not build"),
    ("CI: scipy_family.py's tolerance without its eps",
     [("                        if not error <= 4 * len(table) * EPS:\n"
       "                            failures.append(f\"{name}, N = {len(table)}: dctref differs from \"",
       "                        if not error <= 4 * len(table):\n"
       "                            failures.append(f\"{name}, N = {len(table)}: dctref differs from \"")],
     "ci", ".ci/scipy_family.py",
     PLANTED_CHECKS + ["--check", "check-scipy", "--only", "normalisations swapped"],
     r"normalisations swapped: SURVIVES"),
    ("CI: check-toolchains without pipefail", [("set -euo pipefail", "set -eu")], "ci",
     ".ci/check-toolchains", LINT, NOT_STRICT),
    ("tests' build: the one-sample program's path names the two-sample build",
     [('DCT_II_ONE_SAMPLE_PROGRAM="$<TARGET_FILE:DCT-II-one-sample>"',
       'DCT_II_ONE_SAMPLE_PROGRAM="$<TARGET_FILE:DCT-II-two-samples>"')], "release",
     "tests/CMakeLists.txt"),
    # The bound of the correctly rounded routine's table cache.
    ("exact: the table cache evicts for its entry count only",
     [("(idle_bytes <= kCacheBytes && cache_used < kCacheEntries)", "(cache_used < kCacheEntries)")],
     "release", "engine/tables.cpp"),
    ("exact: the table cache's bound in bytes 1 GiB",
     [("kCacheBytes = std::size_t{256} << 20;", "kCacheBytes = std::size_t{1} << 30;")], "release",
     "engine/tables.h"),
    # Declarations that drift from their definitions.
    ("header: the argument check declared with a 64-bit count",
     [("int ArgumentStatus(std::int32_t count,", "int ArgumentStatus(std::int64_t count,")],
     "release", "DCT-II-arguments.h"),
    ("header: the one-double decision declared to take its result by value",
     [("double bound, double &result);", "double bound, double result);")], "release",
     "engine/decide.h"),
    ("header: the exact test's unit power declared an int",
     [("int &limbs, long &unit_power);", "int &limbs, int &unit_power);")], "release",
     "engine/exact.h"),
    ("header: the last resort declared with a 32-bit count of coefficients",
     [("std::int64_t wanted_count, const OutputScale *scales,",
       "std::int32_t wanted_count, const OutputScale *scales,")], "release", "engine/last_resort.h"),
    ("header: the engine's driver declared to take its scaling as an int",
     [("int CorrectlyRounded(const Shape &shape, Scaling scaling,",
       "int CorrectlyRounded(const Shape &shape, int scaling,")], "release", "engine/engine.h"),
    ("header: the direct sum's choice declared with a 32-bit count of members",
     [("bool UsesDirectSum(std::int64_t count, std::int64_t members, bool mirrored,",
       "bool UsesDirectSum(std::int64_t count, std::int32_t members, bool mirrored,")], "release",
     "engine/transform.h"),
    ("packaging: the rules build the suite under the nocheck profile",
     [("$(filter nocheck,$(DEB_BUILD_OPTIONS) $(DEB_BUILD_PROFILES))",
       "$(filter nocheck,$(DEB_BUILD_OPTIONS))")], "release", "debian/rules"),
    ("packaging: the rules install the Python module where Debian's Python does not look",
     [("-DDCT_II_PYTHON_INSTALL_DIR=lib/python3/dist-packages",
       "-DDCT_II_PYTHON_INSTALL_DIR=lib/python3/site-packages")], "release", "debian/rules"),
    ("packaging: libdct-ii1 takes every libdct_ii.so*",
     [("usr/lib/${DEB_HOST_MULTIARCH}/libdct_ii.so.1*", "usr/lib/${DEB_HOST_MULTIARCH}/libdct_ii.so*")],
     "release", "debian/libdct-ii1.install"),
    ("packaging: debian/copyright a year before LICENSE",
     [("Copyright: 2026 The DCT-II authors", "Copyright: 2025 The DCT-II authors")], "release",
     "debian/copyright"),
    ("packaging: the source format quilt for a version without a revision",
     [("3.0 (native)", "3.0 (quilt)")], "release", "debian/source/format"),
    ("packaging: the CMake package includes its targets by a wrong name",
     [('include("${CMAKE_CURRENT_LIST_DIR}/DCT-IITargets.cmake")',
       'include("${CMAKE_CURRENT_LIST_DIR}/DCT-II-Targets.cmake")')], "ci",
     "cmake/DCT-IIConfig.cmake.in", ["bash", ".ci/check-static-install"],
     r"c-package-static does not configure"),
    # The family of DCT_II_transform.
    ("family: DCT-III counts x[0] twice",
     [("return shape.sum == Sum::kCosineIII && j == 0;", "return false;")], "release",
     "engine/shape.h"),
    ("family: DCT-I counts x[N-1] twice",
     [("if (shape.sum == Sum::kCosineI) return j == 0 || j == shape.count - 1;",
       "if (shape.sum == Sum::kCosineI) return j == 0;")], "release", "engine/shape.h"),
    ("family: DCT-I's even extension mirrored one point off",
     [("if (j != 0 && j != n / 2) data[n - j].re = fixed[i];",
       "if (j != 0 && j != n / 2) data[n - j - 1].re = fixed[i];")],
     "release", "engine/transform.cpp"),
    ("family: DCT-III's odd outputs read from the wrong end",
     [("result.value[k] = data[k % 2 == 0 ? k / 2 : n - 1 - k / 2].re;",
       "result.value[k] = data[k % 2 == 0 ? k / 2 : n - 1 - (k - 1)].re;")], "release",
     "engine/transform.cpp"),
    ("family: DST-I's sign lost",
     [("result.value[k] = Negate(data[folded ? k : k + 1].im);",
       "result.value[k] = data[folded ? k : k + 1].im;")], "release",
     "engine/transform.cpp"),
    ("family: the folded DCT-I keeps its ends' whole weight",
     [(": HalveFloor(fixed[i]);", ": fixed[i];")], "release",
     "engine/transform.cpp"),
    ("family: the folded orthonormal DCT-I's ends weigh 1, not sqrt(2)",
     [("? MulTwiddleFloor(fixed[i], plan.constants[0])", "? fixed[i]")], "release",
     "engine/transform.cpp"),
    ("family: the folded DST-I's window not shifted by one",
     [("ScaledDft(plan, data, folded && shape.sum == Sum::kSineI ? 1 : 0, input_error, error,",
       "ScaledDft(plan, data, 0, input_error, error,")], "release", "engine/transform.cpp"),
    ("family: the folded sums lose their factor 2",
     [("result.exponent = -sigma + increment + (folded ? 1 : 0);",
       "result.exponent = -sigma + increment;")], "release", "engine/transform.cpp"),
    ("family: the folded pair's e' without its (-1)^r",
     [("return {even, r % 2 != 0 ? Negate(odd) : odd};", "return {even, odd};")], "release",
     "engine/transform.cpp"),
    ("family: Rader's DCT-I given the DST-I's kernel",
     [("plan->rader_sine = span == p - 1;", "plan->rader_sine = span == p + 1;")], "release",
     "engine/transform.cpp"),
    ("family: the folded DST-I takes Z[m - t] for Z[t]",
     [("emit(m - t, sine ? Complex<L>{Negate(z.re), Negate(z.im)} : z);", "emit(m - t, z);")],
     "release", "engine/transform.cpp"),
    ("family: Rader's convolution read at the kernel's scale, not twice it",
     [("const int convolution_scale = convolved.increment + 1;",
       "const int convolution_scale = convolved.increment;")], "release", "engine/transform.cpp"),
    ("family: Rader's Z[0] takes the sum once, not twice",
     [("const int sum_scale = plan.stages - convolved.spectrum_shift + 1;",
       "const int sum_scale = plan.stages - convolved.spectrum_shift;")], "release",
     "engine/transform.cpp"),
    ("family: Rader's DCT-I reads its odd outputs from Re Z",
     [("result.value[2 * r - m] = value.im;", "result.value[2 * r - m] = value.re;")], "release",
     "engine/transform.cpp"),
    ("family: Rader's inputs gathered by g^q, its outputs scattered by g^q",
     [("plan->inverse_generator = PowerMod(plan->generator, p - 2, p);",
       "plan->inverse_generator = plan->generator;")], "release", "engine/transform.cpp"),
    ("family: Rader's kernel at 2 pi r / 2p",
     [("Complex<L>{CosineAt(plan, 8 * r % period), Fixed<L>{}};",
       "Complex<L>{CosineAt(plan, 4 * r % period), Fixed<L>{}};")], "release",
     "engine/transform.cpp"),
    ("family: Rader's kernel wrapped one place off",
     [("plan.kernel[m < h ? m : size - (2 * h - m)] = KernelElement(twiddle);",
       "plan.kernel[m < h ? m : size - (2 * h - m) - 1] = KernelElement(twiddle);")], "release",
     "engine/transform.cpp"),
    ("family: Rader's FFT shorter than its convolution",
     [("while ((std::int64_t{1} << stages) < p - 2) ++stages;",
       "while ((std::int64_t{1} << stages) < p - 3) ++stages;")], "release",
     "engine/transform.cpp"),
    ("family: the folded DCT-I's ends without the orthonormal sqrt(2)",
     [("        first = TimesRootTwo(plan, first);\n        last = TimesRootTwo(plan, last);\n",
       "")], "release", "engine/transform.cpp"),
    ("family: Rader's result trusted without a bound",
     [("result.uniform_bound = Up(std::ldexp(bound, shift));", "result.uniform_bound = 0.0;")],
     "release", "engine/transform.cpp"),
    ("family: Rader's DFT taken for a composite half of C",
     [("if (p % d == 0) return 0;", "if (p % d == 0 && d > 3) return 0;")], "release",
     "engine/transform.cpp"),
    ("family: the mirrored Bluestein's DST-I kernel reflected without its sign",
     [("const Complex<L> reflected = sine ? Complex<L>{Negate(c.re), Negate(c.im)} : c;",
       "const Complex<L> reflected = c;")],
     "release", "engine/transform.cpp"),
    ("family: the mirrored second kernel shifted once for the DST-I's window, not twice",
     [("plan.mirror_kernel[j - 2 * window.first] =", "plan.mirror_kernel[j - window.first] =")],
     "release", "engine/transform.cpp"),
    ("family: the mirrored DCT-I's a[0] the whole z[0], not half",
     [("if (!sine) data[0] = {HalveFloor(z0.re), HalveFloor(z0.im)};", "if (!sine) data[0] = z0;")],
     "release", "engine/transform.cpp"),
    ("family: the mirrored convolution's reflected spectrum read at f, not -f",
     [("const std::int64_t g = (size - f) % size;", "const std::int64_t g = f;")], "release",
     "engine/transform.cpp"),
    ("family: the mirrored reflected spectrum taken with the first kernel",
     [("MulTwiddleFloor(reflected, plan.mirror_kernel[f], false));",
       "MulTwiddleFloor(reflected, plan.kernel[f], false));")], "release", "engine/transform.cpp"),
    ("family: the mirrored second kernel held whole, not as its difference from the first",
     [("        d = {Sub(d.re, plan.kernel[f].re), Sub(d.im, plan.kernel[f].im)};\n", "")], "release",
     "engine/transform.cpp"),
    ("family: the mirrored first kernel left as held at -f",
     [("    for (std::int64_t f = 1; f < size / 2; ++f) plan.kernel[size - f] = plan.kernel[f];\n", "")],
     "release", "engine/transform.cpp"),
    ("family: the mirrored shared product taken from A(f) alone",
     [("MulTwiddleFloor(Complex<L>{Add(a.re, reflected.re), Add(a.im, reflected.im)},",
       "MulTwiddleFloor(a,")], "release", "engine/transform.cpp"),
    ("family: the mirrored output at -f given the second kernel at f",
     [("if (g != f) data[g] = plus_shared(MulTwiddleFloor(a, plan.mirror_kernel[g], false));",
       "if (g != f) data[g] = plus_shared(MulTwiddleFloor(a, plan.mirror_kernel[f], false));")],
     "release", "engine/transform.cpp"),
    ("family: the mirrored FFT only as long as its window",
     [("while ((std::int64_t{1} << stages) < 2 * window.size - 1) ++stages;",
       "while ((std::int64_t{1} << stages) < window.size) ++stages;")], "release",
     "engine/transform.cpp"),
    ("family: the mirrored post-chirp not conjugated",
     [("const Complex<L> z = MulTwiddleFloor(data[t - window.first], plan.chirp[t], true);",
       "const Complex<L> z = MulTwiddleFloor(data[t - window.first], plan.chirp[t], false);")],
     "release", "engine/transform.cpp"),
    ("family: the mirrored chirp at pi n^2 / 2m",
     [("const auto e = static_cast<std::int64_t>(4 * (square % static_cast<std::uint64_t>(c)));",
       "const auto e = static_cast<std::int64_t>(2 * (square % static_cast<std::uint64_t>(c)));")],
     "release", "engine/transform.cpp"),
    ("family: the mirrored DCT-I's y[0] and y[N-1] swapped",
     [("            result.value[0] = z.re;\n            result.value[m] = z.im;\n",
       "            result.value[0] = z.im;\n            result.value[m] = z.re;\n")], "release",
     "engine/transform.cpp"),
    ("family: the mirrored result trusted without a bound",
     [("    result.uniform_bound = error;\n    result.exponent = -sigma + convolved.increment - shift;",
       "    result.uniform_bound = 0.0;\n    result.exponent = -sigma + convolved.increment - shift;")],
     "release", "engine/transform.cpp"),
    ("family: the mirrored DCT-I given the DST-I's window",
     [("const MirroredWindow window = MirroredWindowOf(count, mirrored_sine);",
       "const MirroredWindow window = MirroredWindowOf(count, true);")], "release",
     "engine/transform.cpp"),
    ("family: the mirrored second kernel neither transformed nor scaled",
     [("Complex<L> *const kernels[] = {plan.kernel, plan.mirror_kernel};",
       "Complex<L> *const kernels[] = {plan.kernel, nullptr};")], "release",
     "engine/transform.cpp"),
    ("family: the mirrored Bluestein's taken for an even half of C",
     [("return count % 2 == 0 && m % 2 != 0 && m >= 5", "return count % 2 == 0 && m >= 5")],
     "release", "engine/transform.cpp"),
    ("exact: a direct sum of many samples held at the full range",
     [("(direct ? DirectSumHeadroom(member_count) : 0)", "0")], "release", "engine/transform.cpp"),
    ("exact: the direct sum weighed as if not mirrored",
     [("const std::int64_t outputs = mirrored ? (count + 1) / 2 : count;",
       "const std::int64_t outputs = count;")], "release", "engine/transform.cpp"),
    ("exact: the convolution's work weighed without its FFTs' stages",
     [("return 4 * size * plan.stages + (plan.mirrored", "return 4 * size + (plan.mirrored")],
     "release",
     "engine/transform.h"),
    ("exact: the direct sum's angles stepped by b[1] - b[0] alone",
     [("const std::int64_t step = MulMod(SampleFactor(shape, j), b_step, period);",
       "const std::int64_t step = b_step;")], "release", "engine/transform.cpp"),
    ("exact: each block of the direct sum's outputs starts from k = 0",
     [("std::int64_t e = Angle(shape, j, first);", "std::int64_t e = Angle(shape, j, 0);")],
     "release", "engine/transform.cpp"),
    ("exact: the inverse FFT's quarter turn by -i, not i",
     [("return conjugate ? Complex<L>{Negate(b.im), b.re} : Complex<L>{b.im, Negate(b.re)};",
       "return Complex<L>{b.im, Negate(b.re)};")], "release", "engine/transform.cpp"),
    ("exact: the FFT's quarter turn taken at an eighth",
     [(": 2 * j == half", ": 4 * j == half")], "release", "engine/transform.cpp"),
    ("exact: the twiddle of angle pi/2 left to the sines",
     [("    w[quarter] = {Fixed<L>{}, Negate(UnitTwiddle<L>())};\n", "")], "release",
     "engine/tables.cpp"),
    ("exact: a right shift fills the top with zeros, not the sign",
     [("const Limb high = i + words + 1 < L ? a.limb[i + words + 1] : sign;",
       "const Limb high = i + words + 1 < L ? a.limb[i + words + 1] : 0;")], "release",
     "engine/kernels.h"),
    ("family: Bluestein's FFT shorter than its window's convolution",
     [("while ((std::int64_t{1} << stages) < 2 * span - 1) ++stages;",
       "while ((std::int64_t{1} << stages) < span + 1) ++stages;")], "release",
     "engine/transform.cpp"),
    ("family: the folded DST-I's last chirp not made",
     [("const std::int64_t chirps = span < count ? span + 1 : count;",
       "const std::int64_t chirps = span < count ? span : count;")], "sanitize",
     "engine/transform.cpp"),
    ("family: the DCT-I and DST-I take the whole DFT's window",
     [("return folds && !power_of_two ? shape.count : c;", "return c;")], "release",
     "engine/transform.cpp"),
    ("family: the folded DCT-IV's samples rotated by half their angle",
     [("Rotation(plan, 2 * j),", "Rotation(plan, j),")], "release", "engine/transform.cpp"),
    ("family: the folded DCT-IV reads its outputs where the unfolded one lies",
     [("RealOfProductFloor(data[folded ? k : kk], Rotation(plan, kk));",
       "RealOfProductFloor(data[kk], Rotation(plan, kk));")], "release", "engine/transform.cpp"),
    ("family: the DCT-IV takes the whole DFT's window",
     [("shape.sum == Sum::kCosineIV;\n    return folds", "false;\n    return folds")], "release",
     "engine/transform.cpp"),
    ("family: the halved DCT-IV takes its odd samples into the real parts",
     [("data[(n - 1 - j) / 2].im = fixed[i];", "data[(n - 1 - j) / 2].re = fixed[i];")], "release",
     "engine/transform.cpp"),
    ("family: the halved DCT-IV's pre-twiddle a step short",
     [("Rotation(plan, 4 * m + 1)", "Rotation(plan, 4 * m)")], "release", "engine/transform.cpp"),
    ("family: the halved DCT-IV's odd outputs through r, not i r",
     [("Complex<L>{plan.quarter[c - 4 * k], plan.quarter[4 * k]}",
       "Complex<L>{plan.quarter[4 * k], plan.quarter[c - 4 * k]}")], "release",
     "engine/transform.cpp"),
    ("family: the halved DCT-IV's FFT takes every other twiddle",
     [("Fft(data, stages, plan.twiddles, 4, false);", "Fft(data, stages, plan.twiddles, 2, false);")],
     "release", "engine/transform.cpp"),
    ("family: the FFT ignores its twiddles' stride",
     [("MulTwiddleFloor(b, twiddles[j * step * stride], inverse)",
       "MulTwiddleFloor(b, twiddles[j * step], inverse)")], "release", "engine/transform.cpp"),
    ("family: the halved DCT-IV loses its factor 2",
     [("result.exponent = 1 - sigma + stages;", "result.exponent = -sigma + stages;")], "release",
     "engine/transform.cpp"),
    ("family: the direct sum's mirrored outputs add the odd samples",
     [("odd_negated ? Sub(sums[t][0][h], sums[t][1][h])",
       "odd_negated ? Add(sums[t][0][h], sums[t][1][h])")], "release",
     "engine/transform.cpp"),
    ("family: the direct sum keeps no parity apart",
     [("Fixed<L> &sum = sums[t][j % 2][half];", "Fixed<L> &sum = sums[t][0][half];")], "release",
     "engine/transform.cpp"),
    ("family: the mirrored direct sum skips the middle output of an odd N",
     [("const std::int64_t outputs = mirrored ? (n + 1) / 2 : n;",
       "const std::int64_t outputs = mirrored ? n / 2 : n;")], "release",
     "engine/transform.cpp"),
    ("exact: the exact test of a power of two d calls every value rational",
     [("            rational = AllZero(coordinates + r * limbs, limbs);", "            rational = true;")], "release", "engine/exact.cpp"),
    ("exact: the sorted slices keep the sums of the slice before",
     [("            std::memset(slice, 0, sizeof(Limb) * slice_limbs);\n", "")], "release",
     "engine/exact.cpp"),
    ("exact: the sorted slices sum every term at the first place",
     [("AddScaledInteger(slice + place * limbs, limbs, term.significand,",
       "AddScaledInteger(slice, limbs, term.significand,")], "release", "engine/exact.cpp"),
    ("exact: the terms summed whole all land on the first coefficient",
     [("AddScaledInteger(coefficients + terms[a].exponent * limbs, limbs, terms[a].significand,",
       "AddScaledInteger(coefficients, limbs, terms[a].significand,")], "release", "engine/exact.cpp"),
    ("exact: a slice of R with sums taken for one of zeros",
     [("for (std::int64_t u = 0; empty && u < radical; ++u)",
       "for (std::int64_t u = radical; empty && u < radical; ++u)")], "release", "engine/exact.cpp"),
    ("exact: the coefficients' power of two d calls every value rational",
     [("rational = std::memcmp(at(e), at(e + half), size) == 0;", "rational = true;")], "release",
     "engine/exact.cpp"),
    ("exact: the coefficients' power of two d ignores zeta^(d/2) = -1",
     [("        AddLimbs(value, at(half), limbs, true);\n", "")], "release", "engine/exact.cpp"),
    ("exact: the coefficients at zeta = -1 forget the odd power",
     [("if (d == 2) AddLimbs(value, at(1), limbs, true);", "")], "release", "engine/exact.cpp"),
    ("exact: a class's sums fold their multiple's one short of d",
     [("if (++folded == d) folded = 0;", "if (++folded >= d - 1) folded = 0;")], "release", ENGINE),
    ("exact: a class's sums from the samples count a sqrt(2) sample too",
     [("            if (dct_ii_engine::RootWeight(shape_, j)) continue;\n", "")], "release", ENGINE),
    ("exact: the folded sine's mirrored exponent not negated",
     [("dct_ii_engine::AddLimbs(at(frame.Minus(e)), sum, fold_limbs_, shape_.sine);",
       "dct_ii_engine::AddLimbs(at(frame.Minus(e)), sum, fold_limbs_, false);")], "release", ENGINE),
    ("exact: the folded classes leave out the samples of weight sqrt(2)",
     [("for (std::int64_t i = 0; i < root_sample_count_; ++i) {",
       "for (std::int64_t i = 0; i < 0; ++i) {")], "release", ENGINE),
    ("exact: a band's exact share read with the wrong sign",
     [("h = std::ldexp(share->hi, static_cast<int>(share->unit_power) - scale_);",
       "h = -std::ldexp(share->hi, static_cast<int>(share->unit_power) - scale_);")], "release",
     ENGINE),
    ("exact: a band's exact share without its low part",
     [("l = std::ldexp(share->lo, static_cast<int>(share->unit_power) - scale_);", "l = 0.0;")],
     "release", ENGINE),
    ("exact: a band's share of an irrational sum taken as exact",
     [("            if (!band_rational) continue;\n", "")], "release", ENGINE),
    ("exact: a band's share filed under the first band",
     [("            share.band = b;\n", "            share.band = 0;\n")], "release", ENGINE),
    ("exact: a band's share served to every class",
     [("if (shares_[s].band == b && shares_[s].orbit == orbit) share = &shares_[s];",
       "if (shares_[s].band == b) share = &shares_[s];")], "release", ENGINE),
    ("exact: the exact test of a power of two d ignores zeta^(d/2) = -1",
     [("const std::int64_t m = e >= half ? -terms[i].significand : terms[i].significand;",
       "const std::int64_t m = terms[i].significand;")], "release", "engine/exact.cpp"),
    ("family: tables of one size shared across windows",
     [("return a.count == b.count && a.span == b.span && a.limbs == b.limbs;",
       "return a.count == b.count && a.limbs == b.limbs;")], "release", "engine/tables.cpp"),
    ("family: the sine's division by i on the wrong side",
     [("shape_.sine ? order / 4 : 0,", "shape_.sine ? 3 * order / 4 : 0,")], "release", ENGINE),
    ("family: the sine's outputs of u' = 3 mod 4 settled unnegated",
     [("results_[i] = negated_[i] && !zero ? -exact : exact;", "results_[i] = exact;")], "release",
     ENGINE),
    ("family: the sine's exact zeros negated at u' = 3 mod 4",
     [("results_[i] = negated_[i] && !zero ? -exact : exact;",
       "results_[i] = negated_[i] ? -exact : exact;")], "release", ENGINE),
    ("family: the sine's outputs of u' = 1 mod 4 taken as the negated ones",
     [("*negated = shape_.sine && u % 4 == 3;", "*negated = shape_.sine && u % 4 == 1;")], "release",
     ENGINE),
    ("family: a negated output's band share read unnegated",
     [("                if (negated_[k]) {\n                    h = -h;\n                    l = -l;\n                }\n",
       "")], "release", ENGINE),
    ("family: forward divides types II and III by N",
     [("doubled ? 2 * shape_.plan_count : shape_.plan_count", "shape_.plan_count")], "release", ENGINE),
    ("family: a quotient's division by its divisor's chunks losing the remainder",
     [("            const std::uint64_t part = (remainder << 16) | ((limbs[i] >> shift) & 0xffffu);",
       "            const std::uint64_t part = (limbs[i] >> shift) & 0xffffu;")], "release",
     "engine/kernels.h"),
    ("family: the quotient's long division skipped",
     [("    const std::uint64_t remainder = DivideLimbs(m, wide, divisor);",
       "    const std::uint64_t remainder = 0;")], "release", "engine/decide.cpp"),
    ("family: the inverse of backward left unscaled",
     [("            norm = DCT_II_NORM_FORWARD;", "            norm = DCT_II_NORM_BACKWARD;")], "release",
     FAMILY),
    ("family: types II and III are their own inverses",
     [("if (type == 2 || type == 3) type = 5 - type;", "if (type == 2 || type == 3) type = type;")],
     "release", FAMILY),
    ("family: a sine identity turns an exact zero into -0",
     [("return exact_zero ? +0.0 : -y;", "return -y;")], "release", FAMILY),
    ("family: DST-II without its alternating signs",
     [("(j % 2 == 0 ? samples[j] : -samples[j])", "samples[j]")], "release", FAMILY),
    ("family: DST-III and IV without the signs (-1)^k",
     [("results[k] = Negated(results[k], exact_zero[k]);", "results[k] = results[k];")], "release",
     FAMILY),
    ("family: a DCT-I of one sample computed",
     [("if (kind == DCT_II_COSINE && type == 1 && count == 1) return DCT_II_ERROR_SIZE;", "")],
     "release", FAMILY),
    ("ortho: the DCT-II's end factor on every output",
     [("(shape_.sum == dct_ii_engine::Sum::kCosineII && k == 0);",
       "(shape_.sum == dct_ii_engine::Sum::kCosineII);")], "release", ENGINE),
    ("ortho: the sqrt(2) weights of DCT-I and DCT-III dropped",
     [("rooted.rooted = scaling == Scaling::kOrtho &&", "rooted.rooted = false &&")], "release",
     ENGINE),
    ("ortho: the character's sign flipped in the root-line test",
     [("if (chi > 0) twisted[2 * t + 1].significand = -terms[t].significand;",
       "if (chi < 0) twisted[2 * t + 1].significand = -terms[t].significand;")], "release",
     "engine/exact.cpp"),
    ("ortho: the Kronecker symbol forgets its factor at 2",
     [("        n /= 2;\n        const std::int64_t r = ((a % 8) + 8) % 8;\n        if (r == 3 || r == 5) result = -result;",
       "        n /= 2;\n        const std::int64_t r = ((a % 8) + 8) % 8;\n        if (r == 3) result = -result;")],
     "release", "engine/exact.cpp"),
    ("ortho: a square left in the squarefree part",
     [("for (int i = 0; i < e / 2; ++i) square_root *= p;", "for (int i = 0; i < e / 2 - 1; ++i) square_root *= p;")],
     "release", "engine/exact.cpp"),
    ("ortho: the last resort's sqrt(2) weight taken as 1",
     [("mpfr_div_2ui(half_root, half_root, 1, MPFR_RNDN);", "mpfr_set_d(half_root, 0.5, MPFR_RNDN);")],
     "release", "engine/last_resort.cpp"),
    ("ortho: the factor 1/sqrt(2C) where 1/sqrt(C) is due",
     [("return ratio == 1 ? 1 : ratio == 2 ? 2 : 3;", "return ratio == 1 ? 2 : ratio == 2 ? 2 : 3;")],
     "release", ENGINE),
    # dctref's options for the family.
    ("dctref: --dst ignored", [("            options.kind = DCT_II_SINE;\n", "")], "release", DCTREF),
    ("dctref: --inverse ignored", [("            options.direction = DCT_II_INVERSE;\n", "")],
     "release", DCTREF),
    ("dctref: --type=3 read as 2", [("{\"1\", \"2\", \"3\", \"4\"}, {1, 2, 3, 4}", "{\"1\", \"2\", \"3\", \"4\"}, {1, 2, 2, 4}")],
     "release", DCTREF),
    ("dctref: --norm=forward read as backward",
     [("{DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO, DCT_II_NORM_FORWARD}",
       "{DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO, DCT_II_NORM_BACKWARD}")], "release", DCTREF),
    ("dctref: --norm=ortho the uniform factor",
     [("{DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO, DCT_II_NORM_FORWARD}",
       "{DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO_UNIFORM, DCT_II_NORM_FORWARD}")], "release", DCTREF),
    ("dctref: the default type 1", [("    int type = 2;", "    int type = 1;")], "release", DCTREF),
    ("dctref: every transform through DCT_II_exact",
     [("    } else if (IsPlainDctII(options)) {", "    } else if (true) {")], "release", DCTREF),
    ("dctref: --direct accepted with the family's options",
     [("    if (options.direct && !IsPlainDctII(options)) {", "    if (false) {")], "release", DCTREF),
    ("dctref: --direct taken for DCT_II_exact with another transform named",
     [("    return options.kind == DCT_II_COSINE && options.type == 2 &&\n"
       "           options.norm == DCT_II_NORM_BACKWARD && options.direction == DCT_II_FORWARD;",
       "    return options.kind == DCT_II_COSINE && options.type == 2;")], "release", DCTREF),
    ("dctref: a DCT-I of one sample reported as a failed transform",
     [("    if (status == DCT_II_ERROR_SIZE) {", "    if (false) {")], "release", DCTREF),
    ("dctref: a DCT-I of one sample skipped",
     [("(its logical size \"\n                     \"is 2(N-1))\\n\",\n                     place.file.c_str(), place.line);\n        return false;",
       "(its logical size \"\n                     \"is 2(N-1))\\n\",\n                     place.file.c_str(), place.line);\n        return true;")],
     "release", DCTREF),
    ("dctref man: a definition of the family miscopied",
     [("DST\\-III y[k] = (\\-1)^k x[N\\-1]", "DST\\-III y[k] = x[N\\-1]")], "release",
     "doc/dctref.1"),
    ("ortho: the lattice point taken as the value, not over its root",
     [("result = dct_ii_engine::RoundQuotient(limbs, 3, unit, root);",
       "result = dct_ii_engine::RoundQuotient(limbs, 3, unit, 1);")], "release", ENGINE),
    ("python: the padding left as malloc gave it",
     [("for (std::ptrdiff_t j = kept; j < count; ++j) samples_buffer[j] = 0.0;", "")], "release",
     "python/lines.cpp"),
    ("python: a strided float64 line read in place as if contiguous",
     [("in_step == sizeof(double) && kept == count", "kept == count")], "release",
     "python/lines.cpp"),
    ("python: the last chunk skipped when it is short",
     [("lines.count - begin < lines.chunk ? lines.count : begin + lines.chunk",
       "lines.count - begin < lines.chunk ? begin : begin + lines.chunk")],
     "release", "python/lines.cpp"),
    ("python: a 64-bit integer beyond 2^53 taken rounded",
     [("return *out < kTwoTo63 && static_cast<std::int64_t>(*out) == value;", "return true;")],
     "release", "python/element.cpp"),
    ("python: the imaginary part read where the real part is",
     [("pass.in = PyArray_BYTES(current) + part * in_part;", "pass.in = PyArray_BYTES(current);")],
     "release", "python/module.cpp"),
    ("python: later axes read as the input's element type",
     [("        element = Element::kFloat64;\n", "")], "release", "python/module.cpp"),
    ("python: the interpreter's lock held while transforming",
     [("Py_BEGIN_ALLOW_THREADS;", "{"), ("Py_END_ALLOW_THREADS;", "}")], "release",
     "python/module.cpp"),
    ("python: idst computes the forward DST",
     [("return AlongAxis(args, kwargs, DCT_II_SINE, DCT_II_INVERSE, false);",
       "return AlongAxis(args, kwargs, DCT_II_SINE, DCT_II_FORWARD, false);")], "release",
     "python/module.cpp"),
    ("python: byte-swapped arrays read as native ones",
     [("} else if (PyArray_ISBYTESWAPPED(array)) {", "} else if (false) {")], "release",
     "python/samples.cpp"),
    ("python: axis = ndim accepted",
     [("if (axis < -dimensions || axis >= dimensions) {",
       "if (axis < -dimensions || axis > dimensions) {")], "release", "python/arguments.cpp"),
    ("python: negative workers counted one short",
     [("wanted += processors + 1;", "wanted += processors;")], "release", "python/arguments.cpp"),
    ("python: orthogonalize=False under ortho taken as True",
     [("t->norm = DCT_II_NORM_ORTHO_UNIFORM;", "t->norm = DCT_II_NORM_ORTHO;")], "release",
     "python/arguments.cpp"),
    ("python: idct computes the forward DCT",
     [("return AlongAxis(args, kwargs, DCT_II_COSINE, DCT_II_INVERSE, false);",
       "return AlongAxis(args, kwargs, DCT_II_COSINE, DCT_II_FORWARD, false);")], "release",
     "python/module.cpp"),
    ("man: DCT_II_transform(3) with another version",
     [('.TH DCT_II_transform 3 2026-12-21 "DCT-II 1.3.0"', '.TH DCT_II_transform 3 2026-12-21 "DCT-II 1.2.0"')],
     "release", "doc/DCT_II_transform.3"),
    ("man: DCT_II_transform(3)'s status for a DCT-I of one sample off by one",
     [('.BR DCT_II_ERROR_SIZE " (7)"', '.BR DCT_II_ERROR_SIZE " (8)"')], "release", "doc/DCT_II_transform.3"),
    # The Python module's headers, build and packaging.
    ("python: a parser declared with another count type",
     [("bool ParseWorkers(PyObject *workers, int *count);", "bool ParseWorkers(PyObject *workers, long *count);")],
     "release", "python/arguments.h"),
    ("python: the n-dimensional docstring promises the whole sum",
     [('"NOT the correctly rounded value of the whole separable transform: it carries\\n"',
       '"the correctly rounded value of the whole separable transform: it carries\\n"')],
     "release", "python/docstrings.h"),
    ("python: an element reader declared with an int count",
     [("bool ReadExactly(Element element, const char *first, std::ptrdiff_t stride, std::ptrdiff_t count,",
       "bool ReadExactly(Element element, const char *first, std::ptrdiff_t stride, int count,")],
     "release", "python/element.h"),
    ("python: the axis error declared with an int axis",
     [("PyObject *AxisOutOfRange(Py_ssize_t axis, int dimensions);",
       "PyObject *AxisOutOfRange(int axis, int dimensions);")], "release", "python/errors.h"),
    ("python: an integer with no exact double a TypeError",
     [("            return PyErr_Format(PyExc_ValueError,\n                                \"x holds %s",
       "            return PyErr_Format(PyExc_TypeError,\n                                \"x holds %s")],
     "release", "python/errors.cpp"),
    ("python: two dimensions at most",
     [("constexpr int kMaxDimensions = 64;", "constexpr int kMaxDimensions = 2;")], "release",
     "python/lines.h"),
    ("python: NumPy's table defined in every file",
     [("#ifndef DCTREF_IMPORTS_NUMPY\n#define NO_IMPORT_ARRAY\n#endif\n", "")], "release",
     "python/numpy_api.h"),
    ("python: the samples' reader declared on a constant",
     [("bool ReadSamples(PyObject *x, Samples *samples);", "bool ReadSamples(PyObject *x, const Samples *samples);")],
     "release", "python/samples.h"),
    ("python: the module built under another name",
     [("  OUTPUT_NAME dctref\n", "  OUTPUT_NAME dctref_module\n")], "release", "python/CMakeLists.txt"),
    ("python: pip's build without the engine's sources",
     [('glob.glob("engine/*.cpp", root_dir=HERE)', 'glob.glob("engine/t*.cpp", root_dir=HERE)')], "release",
     "setup.py"),
    ("python: pip's build on another backend",
     [('build-backend = "setuptools.build_meta"', 'build-backend = "setuptools.build_meta:__legacy__"')],
     "release", "pyproject.toml"),
    ("python: the package installs the module into site-packages",
     [("usr/lib/python3/dist-packages/dctref.cpython-*.so", "usr/lib/python3/site-packages/dctref.cpython-*.so")],
     "release", "debian/python3-dctref.install"),
    ("python: the package ships no notes",
     [("doc/python.md", "doc/python.txt")], "release", "debian/python3-dctref.docs"),
    # The measuring tools, each run once in the suite (bench/...), where it
    # checks the results of what it times.
    ("bench: family_vs_quad times the DCT-III against FFTW's REDFT10",
     [('{"DCT-III", DCT_II_COSINE, 3, FFTW_REDFT01}', '{"DCT-III", DCT_II_COSINE, 3, FFTW_REDFT10}')],
     "release", "bench/family_vs_quad.cpp"),
    ("bench: family_vs_quad times the orthonormal transform unnormalised",
     [("which == 1 ? DCT_II_NORM_BACKWARD : DCT_II_NORM_ORTHO", "DCT_II_NORM_BACKWARD")], "release",
     "bench/family_vs_quad.cpp"),
    ("bench: the quad tools' check compares the library with itself",
     [("std::fabs(got[k] - reference[k])", "std::fabs(reference[k] - reference[k])")], "release",
     "tests/test_support.h"),
    ("bench: exact_vs_quad plans FFTW's REDFT01",
     [("FFTW_REDFT10, flags);", "FFTW_REDFT01, flags);")], "release", "bench/exact_vs_quad.cpp"),
    ("bench: exact_vs_quad plans one sample short",
     [("fftwq_plan_r2r_1d(count, in_, out_,", "fftwq_plan_r2r_1d(count - 1, in_, out_,")], "release",
     "bench/exact_vs_quad.cpp"),
    ("bench: exact_vs_quad.py reads the two times swapped",
     [("exact, quad, ratio, differ, first, plan = fields[2:8]",
       "quad, exact, ratio, differ, first, plan = fields[2:8]")], "release", "bench/exact_vs_quad.py"),
    ("bench: dct_ii_bench times FFTW's REDFT01",
     [("FFTW_REDFT10, FFTW_MEASURE);", "FFTW_REDFT01, FFTW_MEASURE);")], "release",
     "bench/transform_bench.cpp"),
    # (Not the angle's order: at the tools' sizes, powers of 2, its division is exact.)
    ("bench: the direct floor sums j descending",
     [("for (std::int32_t j = 0; j < count; ++j) {", "for (std::int32_t j = count - 1; j >= 0; --j) {")],
     "release", "bench/direct_floor.cpp"),
    ("bench: the direct floor declared with a 64-bit count",
     [("void DirectSumFloor(std::int32_t count,", "void DirectSumFloor(std::int64_t count,")],
     "release", "bench/direct_floor.h"),
    ("bench: dct_ii_bench built without the floor",
     [("add_executable(dct_ii_bench transform_bench.cpp direct_floor.cpp)",
       "add_executable(dct_ii_bench transform_bench.cpp)")], "release", "bench/CMakeLists.txt"),
    ("bench: speed.py reads nanoseconds as microseconds",
     [('{"ns": 1e-9,', '{"ns": 1e-6,')], "release", "bench/speed.py"),
    ("bench: run_cost.py takes the program for the floor",
     [('floor = os.path.join(args.build_dir, "bench", "dct_ii_empty_program")',
       'floor = os.path.join(args.build_dir, "DCT-II")')], "release", "bench/run_cost.py"),
    ("bench: the empty program fails",
     [("int main() { return 0; }", "int main() { return 1; }")], "release", "bench/empty_program.cpp"),
    ("bench: transform_lines leaves a line of each thread's share out",
     [("lines * t / threads, lines * (t + 1) / threads);",
       "lines * t / threads, lines * (t + 1) / threads - 1);")], "release",
     "bench/transform_lines.cpp"),
    ("bench: python_speed times the DCT-III",
     [("return dctref.dct(x, workers=workers)", "return dctref.dct(x, type=3, workers=workers)")],
     "release", "bench/python_speed.py"),
    ("bench: dctref_batch's SciPy array computes the DCT-III",
     [("X = fft.dct(x, type=2, axis=-1)", "X = fft.dct(x, type=3, axis=-1)")], "release",
     "bench/dctref_batch.py"),
    ("bench: accuracy's exact cosines over N, not 2N",
     [("static_cast<long>(2 * n), MPFR_RNDN);", "static_cast<long>(n), MPFR_RNDN);")], "release",
     "bench/accuracy.cpp"),
]


# Ninja where there is one: a fault rebuilds what depends on its file, and
# Make spends more than a second of each fault finding out what that is.
GENERATOR = ["-G", "Ninja"] if shutil.which("ninja") else []

# The processors this process may use (as nproc counts them: taskset limits them).
JOBS = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 2


def run(command, cwd=None):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)


QUICK_TIMEOUT, SLOW_TIMEOUT = "30", "60"  # seconds, for ctest


def failed_tests(output):
    # Only the FAILED list: ctest lists skipped tests the same way.
    failed_part = output.partition("The following tests FAILED:")[2]
    return re.findall(r"^\s*\d+ - (\S+)", failed_part, re.MULTILINE)


def failed_in(verdict):
    """The tests a verdict names ("2 tests fail: A, B"), all of them shown."""
    shown = verdict.partition("tests fail: ")[2].split(" and ")[0]
    return [name.strip() for name in shown.split(",") if name.strip()]


def failure_of(tested):
    failed = failed_tests(tested.stdout)
    shown = ", ".join(failed[:3]) + (f" and {len(failed) - 3} more" if len(failed) > 3 else "")
    return f"{len(failed)} tests fail: {shown}" if failed else "ctest fails"


def clean_times(build_dir):
    """Each test's time on the unchanged tree, from CTest's record of it."""
    times = {}
    path = os.path.join(build_dir, "Testing", "Temporary", "CTestCostData.txt")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if line.startswith("---"):
                    break
                parts = line.split()
                if len(parts) == 3:
                    times[parts[0]] = float(parts[2])
    return times


def build_and_test(build_dir, likely=(), times=None):
    """None when everything passes; otherwise what failed. The tests in
    `likely` run first, alone: the unchanged tree passes them all, so one that
    fails has caught the fault, and the rest of the suite need not run. When
    none fails the whole suite runs, as it would without them. The tests
    tried first time out at ten times the slowest one's time on the unchanged
    tree (`times`), 5 s at least and no more than the suite gives them: a
    test of milliseconds that a fault sends down the slowest path of the
    exact tests then fails in 5 s, not 30."""
    built = run(["cmake", "--build", build_dir, "--parallel", str(JOBS)])
    if built.returncode != 0:
        errors = [line for line in built.stdout.splitlines() if "error" in line]
        return "the build fails" + (f" ({errors[0].strip()[:120]})" if errors else "")
    if likely:
        chosen = "^(" + "|".join(re.escape(name) for name in likely) + ")$"
        slow = any(re.match(SLOW_TESTS, name) for name in likely)
        limit = float(SLOW_TIMEOUT if slow else QUICK_TIMEOUT)
        known = [(times or {}).get(name) for name in likely]
        if None not in known:
            limit = min(limit, max(5.0, 10.0 * max(known)))
        tested = run(["ctest", "--test-dir", build_dir, "--no-tests=ignore", "--stop-on-failure",
                      "--timeout", f"{limit:.0f}", "--parallel", str(JOBS), "-R", chosen])
        if tested.returncode != 0:
            return failure_of(tested)
    # The long reference cases run in the suite itself; a fault that only
    # they could see is a missing shorter test. A fault that makes a call
    # loop (an exact test that no longer ends the search, or sends it to the
    # slowest path) fails by the timeout: 30 s for the quick tests, none of
    # which takes a fifth of it on two busy cores, 60 s for the slow ones.
    # The Python module's tests (a second each, an interpreter and NumPy to
    # start) run after the others have passed, and the slow tests after them:
    # CTest starts the slowest first, and would otherwise finish them before
    # it stops for a fault that a quick test has caught.
    for chosen, no_tests, timeout in (
            (["-E", f"{LONG_REFERENCES}|{SLOW_TESTS}|{PYTHON_TESTS}"], "error", QUICK_TIMEOUT),
            (["-R", PYTHON_TESTS, "-E", SLOW_TESTS], "ignore", QUICK_TIMEOUT),
            (["-R", SLOW_TESTS], "ignore", SLOW_TIMEOUT)):
        tested = run(["ctest", "--test-dir", build_dir, f"--no-tests={no_tests}",
                      "--stop-on-failure", "--timeout", timeout, "--parallel", str(JOBS)] + chosen)
        if tested.returncode != 0:
            return failure_of(tested)
    return None


# The tests that caught each fault in an earlier run (fault name, a tab, the
# test names, comma-separated), written by --record. Only an order: a fault
# whose recorded tests no longer fail is tried on the whole suite as before.
CATCHERS_FILE = os.path.join(HERE, "planted_faults_catchers.tsv")


def read_catchers(path=CATCHERS_FILE):
    recorded = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                name, _, tests = line.rstrip("\n").partition("\t")
                recorded[name] = [test for test in tests.split(",") if test]
    return recorded


def write_catchers(recorded, path=CATCHERS_FILE):
    order = {fault[0]: n for n, fault in enumerate(FAULTS)}
    with open(path, "w") as f:
        for name in sorted((name for name in recorded if name in order), key=order.get):
            f.write(f"{name}\t{','.join(recorded[name])}\n")


class Catchers:
    """The tests to try first for a fault: those that caught it in an earlier
    run (the record), then those that caught the faults planted so far, the
    latest first, for its file and for all: a fault in a file is most often
    caught by one of the tests that caught the file's other faults. Trying
    those (the record, up to twelve of the file, and the two latest of any
    file) spares most faults the whole suite."""

    def __init__(self, recorded=None):
        self.by_file, self.anywhere = {}, []
        self.recorded = recorded or {}

    def likely(self, file, fault=None):
        names = self.recorded.get(fault, []) + self.by_file.get(file, [])[:12] + self.anywhere[:2]
        return list(dict.fromkeys(names))

    def caught(self, file, failed):
        for named in reversed(failed):
            for ranking in (self.by_file.setdefault(file, []), self.anywhere):
                if named in ranking:
                    ranking.remove(named)
                ranking.insert(0, named)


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


# The files a fault must name: everything git tracks but the tests themselves
# (their build rules aside), the notes and README, the licence and .gitignore.
def needs_a_fault(name):
    if name.startswith("tests/"):
        return name == "tests/CMakeLists.txt"
    if name.startswith("doc/"):
        return re.search(r"\.[1-8]$", name) is not None
    return name not in ("README.md", "LICENSE", ".gitignore")


# Packaged files that .ci/planted_checks.py edits inside a built package, and
# the file of the tree each one is installed from.
PACKAGED_FROM = {"dct-ii:usr/share/lintian/overrides/dct-ii": "debian/dct-ii.lintian-overrides"}


# Files that need a fault and have none yet, each with why: named at every
# run, so that the debt stays in sight. None at present.
AWAITING = {}


def planted_checks_faults():
    # Its globals, without running its main.
    return runpy.run_path(os.path.join(ROOT, ".ci", "planted_checks.py"))["FAULTS"]


def coverage(files):
    """For each file that needs a fault, the first fault that names it, or None."""
    named = {}
    for fault in FAULTS:
        named.setdefault(fault[3] if len(fault) > 3 else SOURCE, f"here: {fault[0]}")
    for name, check, plants in (f[:3] for f in planted_checks_faults()):
        named.setdefault(f".ci/{check[0]}", f".ci/planted_checks.py, a fault it must catch: {name}")
        for file, old, _ in plants:
            if file.startswith("deb:"):
                file = PACKAGED_FROM.get(file[4:], file)
            if old is not None:
                named.setdefault(file, f".ci/planted_checks.py: {name}")
    return {name: named.get(name) for name in files if needs_a_fault(name)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", default="", help="plant only faults whose name contains this")
    parser.add_argument("--record", action="store_true",
                        help="write the tests that caught each fault to "
                        f"{os.path.basename(CATCHERS_FILE)}, to be tried first next time")
    parser.add_argument("--coverage", action="store_true",
                        help="list the files that need a fault and what names each, and stop")
    args = parser.parse_args()
    faults = [fault for fault in FAULTS if args.only in fault[0]]

    files = run(["git", "ls-files"], cwd=ROOT).stdout.split()
    covered = coverage(files)
    awaiting = sorted(name for name, by in covered.items() if by is None and name in AWAITING)
    unnamed = sorted(name for name, by in covered.items() if by is None and name not in AWAITING)
    if args.coverage:
        for name, by in sorted(covered.items()):
            print(f"{name}: {by or ('awaiting: ' + AWAITING[name] if name in AWAITING else 'NO FAULT')}")
    if awaiting:
        print(f"{len(awaiting)} files await a fault: {', '.join(awaiting)}")
    if unnamed:
        print(f"{len(unnamed)} files need a fault and no fault names them: {', '.join(unnamed)}")
        # --only plants some faults, whatever the rest covers.
        if args.coverage or not args.only:
            return 2
    else:
        print(f"each of the {len(covered) - len(awaiting)} other source, build, packaging and CI "
              "files and manual pages is named by a fault")
    if args.coverage:
        return 0

    with tempfile.TemporaryDirectory() as scratch:
        source_dir = os.path.join(scratch, "src")
        for name in files:
            os.makedirs(os.path.dirname(os.path.join(source_dir, name)), exist_ok=True)
            shutil.copy2(os.path.join(ROOT, name), os.path.join(source_dir, name))
        # CI's steps list the files through git, as in a checkout.
        git = ["git", "-c", "init.defaultBranch=main"]
        if run(git + ["init", "-q"], cwd=source_dir).returncode or \
                run(git + ["add", "-A"], cwd=source_dir).returncode:
            sys.exit(f"git init or git add failed in {source_dir}")
        release_dir = os.path.join(scratch, "release")

        def ci_command(fault):
            return [word.replace("{build}", release_dir) for word in fault[4]]
        originals = {}
        for fault in faults:
            name = fault[3] if len(fault) > 3 else SOURCE
            with open(os.path.join(source_dir, name)) as f:
                originals[name] = f.read()

        times = {}  # each build's tests' times on the unchanged tree
        builds = sorted({fault[2] for fault in faults} - {"checks", "ci"}
                        | {"release" for f in faults if f[2] == "ci" and "{build}" in str(f[4])})
        for build in builds:
            build_dir = os.path.join(scratch, build)
            configured = run(["cmake", "-S", source_dir, "-B", build_dir, *GENERATOR]
                             + BUILDS[build])
            failure = configured.stdout if configured.returncode else build_and_test(build_dir)
            if failure:
                print(f"the unchanged tree does not pass in the {build} build: {failure}")
                return 2
            times[build] = clean_times(build_dir)
        for check in sorted({os.path.basename(f[3]) for f in faults if f[2] == "checks"}):
            survives, line = fault_in_check_survives(source_dir, check)
            if survives is not False:
                print(f"{check} misses a fault planted for it in the unchanged tree: {line}")
                return 2
        for command in sorted({tuple(ci_command(f)) for f in faults if f[2] == "ci"}):
            done = run(list(command), cwd=source_dir)
            if done.returncode != 0:
                print(f"{' '.join(command)} fails on the unchanged tree:\n{done.stdout[-2000:]}")
                return 2

        survivors = 0
        recorded = read_catchers()
        catchers = Catchers(recorded)
        for fault in faults:
            started = time.monotonic()
            name, replacements, build = fault[:3]
            file = fault[3] if len(fault) > 3 else SOURCE
            path = os.path.join(source_dir, file)
            with open(path, "w") as f:
                f.write(plant(originals[file], replacements, file))
            if build == "ci":
                done = run(ci_command(fault), cwd=source_dir)
                said = [line for line in done.stdout.splitlines() if re.search(fault[5], line)]
                if done.returncode != 0 and said:
                    verdict = f"caught (status {done.returncode}: {said[0].strip()[:120]})"
                else:
                    survivors += 1
                    verdict = ("SURVIVES: the step passes" if done.returncode == 0 else
                               f"fails (status {done.returncode}) without saying /{fault[5]}/: "
                               + " | ".join(done.stdout.strip().splitlines()[-3:]))
            elif build == "checks":
                survives, line = fault_in_check_survives(source_dir, os.path.basename(file))
                if survives:
                    let_through = line.split(": SURVIVES")[0]
                    verdict = f"caught, the check now lets a fault through: {let_through}"
                else:
                    survivors += 1
                    verdict = f"SURVIVES: {line}"
            else:
                verdict = build_and_test(os.path.join(scratch, build), catchers.likely(file, name),
                                         times.get(build))
                if verdict is not None:
                    catchers.caught(file, failed_in(verdict))
                    # A fault the build catches has no test to record.
                    if failed_in(verdict):
                        recorded[name] = failed_in(verdict)[:3]
                    else:
                        recorded.pop(name, None)
                if verdict is None:
                    survivors += 1
                    verdict = "SURVIVES: every test passes"
            # A CI step is named by its script (the command's second word).
            where = {"checks": "planted_checks.py",
                     "ci": os.path.basename(fault[4][1]) if build == "ci" else ""}.get(
                         build, f"{build} build")
            print(f"{name} ({where}): {verdict} [{time.monotonic() - started:.0f} s]", flush=True)
            with open(path, "w") as f:
                f.write(originals[file])

    if args.record:
        write_catchers(recorded)
        print(f"the tests that caught each fault: {os.path.relpath(CATCHERS_FILE, ROOT)}")
    print(f"{len(faults) - survivors} of {len(faults)} planted faults caught")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
