// SPDX-License-Identifier: MIT
// Bit-for-bit comparison with coefficients computed outside the program by
// tests/make_golden.py. Any change of operation order, or a fused multiply-add
// introduced by the compiler, flips some bit of some coefficient here; so does
// a process that flushes subnormal numbers to zero.
//
// The references exist once for each known cos implementation (see
// golden_references.h); the coefficients must match the set this process's cos
// matches, and where it matches none the golden tests skip and say so. Set
// DCT_II_EXPECTED_COSINE to a set's name ("glibc-fma", "glibc-sse2") or to
// "unknown" to make the suite insist on it, so that a target or a
// GLIBC_TUNABLES setting that stops selecting it fails loudly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "golden_references.h"
#include "test_support.h"

namespace dct_ii_test {
namespace {

TEST(CosineReferenceTest, IsTheExpectedOne) {
    const ReferenceSet *set = ReferenceSetInUse();
    std::cout << "C library cos: " << ReferenceSetName(set) << " (digest 0x" << std::hex
              << CosineDigest() << std::dec << ")\n";
    if (const char *expected = std::getenv("DCT_II_EXPECTED_COSINE")) {
        const char *tunables = std::getenv("GLIBC_TUNABLES");
        EXPECT_EQ(std::string(ReferenceSetName(set)), expected)
            << "DCT_II_EXPECTED_COSINE names another cos than the one in use"
            << " (GLIBC_TUNABLES " << (tunables ? tunables : "unset") << ")";
    } else if (set == nullptr) {
        GTEST_SKIP() << "this C library's cos matches no reference set, so the golden tests "
                        "skip; the digest above identifies it";
    }
}

// The digest is what tells the sets apart: it must differ between them, and
// one wrong cosine anywhere must change it.
TEST(CosineReferenceTest, SetsAreToldApart) {
    EXPECT_NE(kReferenceSets[0].cosine_digest, kReferenceSets[1].cosine_digest);
}

// NaN payloads are not part of what the routine promises: any NaN matches a NaN.
bool SameValue(double actual, double expected) {
    if (std::isnan(expected)) return std::isnan(actual);
    return Bits(actual) == Bits(expected);
}

struct GoldenCase {
    const GoldenTable *table;
    int index;  // in kGoldenTables and in each set's coefficients
};

void PrintTo(const GoldenCase &golden, std::ostream *os) {
    *os << golden.table->name << " (" << golden.table->count << " samples)";
}

std::vector<GoldenCase> AllCases() {
    std::vector<GoldenCase> all;
    for (int i = 0; i < kGoldenTableCount; ++i) all.push_back({&kGoldenTables[i], i});
    return all;
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {
 protected:
    void SetUp() override {
        set_ = ReferenceSetInUse();
        if (set_ == nullptr) {
            GTEST_SKIP() << "no reference for this C library's cos (digest 0x" << std::hex
                         << CosineDigest() << "): the references hold only where every "
                         << "cosine they use has the same bits; see CosineReferenceTest";
        }
    }
    const ReferenceSet *set_ = nullptr;
};

// Both routines, DCT_II and DCT_II_into, must give the reference bits.
TEST_P(GoldenTest, EveryCoefficientMatchesToTheLastBit) {
    const GoldenTable &table = *GetParam().table;
    const double *const reference = set_->coefficients[GetParam().index];
    const std::vector<double> samples(table.samples, table.samples + table.count);
    std::vector<double> filled(samples.size());
    ASSERT_EQ(DCT_II_into(table.count, samples.data(), filled.data()), DCT_II_OK);
    const std::pair<const char *, std::vector<double>> results[] = {{"DCT_II", Transform(samples)},
                                                                    {"DCT_II_into", filled}};

    for (const auto &[routine, coefficients] : results) {
        std::uint64_t worst_ulps = 0;
        int mismatches = 0;
        for (std::int32_t k = 0; k < table.count; ++k) {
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
                                 << table.count << " coefficients, against the " << set_->name
                                 << " references";
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, GoldenTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) {
                             return std::string(info.param.table->name);
                         });

}  // namespace
}  // namespace dct_ii_test
