// SPDX-License-Identifier: MIT
// Bit-for-bit comparison with coefficients computed outside the program by
// tests/make_golden.py. Any change of operation order, or a fused multiply-add
// introduced by the compiler, flips some bit of some coefficient here; so does
// a process that flushes subnormal numbers to zero.
//
// The references exist once for each cos implementation glibc may pick on
// x86-64 (with or without FMA); a probe tells which one this process runs with,
// and the coefficients must then match that table exactly. Set
// DCT_II_EXPECTED_COSINE to "fma" or "sse2" to make the suite insist on one, so
// that a GLIBC_TUNABLES setting that stops selecting it fails loudly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace dct_ii_test {
namespace {

struct GoldenCase {
    const char *name;
    std::int32_t count;
    const double *samples;
    const double *coefficients[2];  // one table per cos implementation
};

#include "golden_values.inc"

// The index of the reference cos implementation this process uses, or -1 when
// the C library's cos matches none of them.
int CosinePathInUse() {
    volatile double probe = kProbeArgument;  // evaluated at run time, not folded
    const double cosine = std::cos(probe);
    for (int path = 0; path < kCosinePathCount; ++path) {
        if (Bits(cosine) == Bits(kProbeCosine[path])) return path;
    }
    return -1;
}

TEST(CosinePathTest, IsAReferenceAndTheExpectedOne) {
    const int path = CosinePathInUse();
    ASSERT_GE(path, 0) << "cos(" << std::hexfloat << kProbeArgument
                       << ") = " << std::cos(kProbeArgument)
                       << " matches no reference; regenerate with tests/make_golden.py";
    std::cout << "C library cos implementation: " << kCosinePathNames[path] << "\n";
    if (const char *expected = std::getenv("DCT_II_EXPECTED_COSINE")) {
        const char *tunables = std::getenv("GLIBC_TUNABLES");
        EXPECT_EQ(std::string(kCosinePathNames[path]), expected)
            << "DCT_II_EXPECTED_COSINE names another implementation than the one in use"
            << " (GLIBC_TUNABLES " << (tunables ? tunables : "unset") << ")";
    }
}

// NaN payloads are not part of what the routine promises: any NaN matches a NaN.
bool SameValue(double actual, double expected) {
    if (std::isnan(expected)) return std::isnan(actual);
    return Bits(actual) == Bits(expected);
}

void PrintTo(const GoldenCase &golden, std::ostream *os) {
    *os << golden.name << " (" << golden.count << " samples)";
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {
 protected:
    void SetUp() override {
        path_ = CosinePathInUse();
        if (path_ < 0) GTEST_SKIP() << "no reference for this C library's cos: see CosinePathTest";
    }
    int path_ = -1;
};

// Both routines, DCT_II and DCT_II_into, must give the reference bits.
TEST_P(GoldenTest, EveryCoefficientMatchesToTheLastBit) {
    const GoldenCase &golden = GetParam();
    const double *const reference = golden.coefficients[path_];
    const std::vector<double> samples(golden.samples, golden.samples + golden.count);
    std::vector<double> filled(samples.size());
    ASSERT_EQ(DCT_II_into(golden.count, samples.data(), filled.data()), DCT_II_OK);
    const std::pair<const char *, std::vector<double>> results[] = {{"DCT_II", Transform(samples)},
                                                                    {"DCT_II_into", filled}};

    for (const auto &[routine, coefficients] : results) {
        std::uint64_t worst_ulps = 0;
        int mismatches = 0;
        for (std::int32_t k = 0; k < golden.count; ++k) {
            const double expected = reference[k];
            if (!SameValue(coefficients[k], expected)) {
                ++mismatches;
                const bool comparable = !std::isnan(coefficients[k]) && !std::isnan(expected);
                const std::uint64_t ulps = comparable ? UlpDistance(coefficients[k], expected) : 0;
                worst_ulps = ulps > worst_ulps ? ulps : worst_ulps;
                ADD_FAILURE() << routine << ": X[" << k << "] = " << std::hexfloat
                              << coefficients[k] << ", expected " << expected << std::defaultfloat
                              << " (" << (comparable ? std::to_string(ulps) + " ulp apart" : "NaN")
                              << ")";
            }
        }
        EXPECT_EQ(mismatches, 0) << routine << ": largest error " << worst_ulps << " ulp over "
                                 << golden.count << " coefficients, against the "
                                 << kCosinePathNames[path_] << " cos references";
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, GoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dct_ii_test
