// Bit-for-bit comparison with coefficients computed outside the program by
// tests/make_golden.py. Any change of operation order, or a fused multiply-add
// introduced by the compiler, flips some bit of some coefficient here.
//
// The references exist once for each cos implementation glibc may pick on
// x86-64 (with or without FMA); a probe tells which one this process runs with,
// and the coefficients must then match that table exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>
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

TEST(CosinePathTest, CLibraryCosineIsOneOfTheReferences) {
    const int path = CosinePathInUse();
    ASSERT_GE(path, 0) << "cos(" << std::hexfloat << kProbeArgument
                       << ") = " << std::cos(kProbeArgument)
                       << " matches no reference; regenerate with tests/make_golden.py";
    std::cout << "C library cos implementation: " << kCosinePathNames[path] << "\n";
}

void PrintTo(const GoldenCase &golden, std::ostream *os) {
    *os << golden.name << " (" << golden.count << " samples)";
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, EveryCoefficientMatchesToTheLastBit) {
    const GoldenCase &golden = GetParam();
    const int path = CosinePathInUse();
    ASSERT_GE(path, 0) << "the C library's cos matches no reference";
    const double *const reference = golden.coefficients[path];
    const std::vector<double> samples(golden.samples, golden.samples + golden.count);
    const std::vector<double> coefficients = Transform(samples);

    std::uint64_t worst_ulps = 0;
    int mismatches = 0;
    for (std::int32_t k = 0; k < golden.count; ++k) {
        const double expected = reference[k];
        if (Bits(coefficients[k]) != Bits(expected)) {
            ++mismatches;
            const std::uint64_t ulps = UlpDistance(coefficients[k], expected);
            worst_ulps = ulps > worst_ulps ? ulps : worst_ulps;
            ADD_FAILURE() << "X[" << k << "] = " << std::hexfloat << coefficients[k]
                          << ", expected " << expected << std::defaultfloat << " (" << ulps
                          << " ulp apart)";
        }
    }
    EXPECT_EQ(mismatches, 0) << "largest error " << worst_ulps << " ulp over " << golden.count
                             << " coefficients, against the " << kCosinePathNames[path]
                             << " cos references";
}

INSTANTIATE_TEST_SUITE_P(Tables, GoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dct_ii_test
