// SPDX-License-Identifier: MIT
// DCT_II_exact against references that share no code with it:
//   * the defining sum evaluated term by term with MPFR at 3000 bits, the angle
//     pi k (2j + 1) / (2N) formed as it stands, and rounded to double only when
//     the whole interval its error allows rounds to one double;
//   * for coefficient 0, whose cosines are all 1, the exact sum of the samples
//     (MPFR adds doubles exactly at this precision), rounded once;
//   * values worked out by hand for sums that land exactly on a rounding
//     boundary (zero, a midpoint between two doubles, the overflow
//     threshold), which no numerical evaluation can settle.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace dct_ii_test {
namespace {

constexpr mpfr_prec_t kReferencePrecision = 3000;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Exact(const std::vector<double> &samples) {
    std::vector<double> coefficients(samples.size(), kNaN);
    const int status = DCT_II_exact(static_cast<std::int32_t>(samples.size()), samples.data(),
                                    coefficients.data());
    EXPECT_EQ(status, DCT_II_OK);
    return coefficients;
}

// The exact cosine of pi a / (2N) where it is rational (Niven: 0, +-1/2,
// +-1, at multiples of pi/2 and pi/3), else nothing.
std::optional<double> RationalCosine(const std::int64_t a, const std::int64_t n) {
    // The angle in units of pi/6 is 6 a / (2N) = 3 a / N.
    if ((3 * a) % n != 0) return std::nullopt;
    const std::int64_t sixths = (3 * a / n) % 12;
    switch (sixths) {
        case 0:
            return 1.0;
        case 2:
        case 10:
            return 0.5;
        case 3:
        case 9:
            return 0.0;
        case 4:
        case 8:
            return -0.5;
        case 6:
            return -1.0;
        default:
            return std::nullopt;  // pi/6 and its odd multiples: +-sqrt(3)/2
    }
}

// The correctly rounded X[k] of finite samples, or nothing when the sum lies
// too close to a rounding boundary for 3000 bits to tell. Where every cosine
// of the coefficient is rational the sum is formed exactly instead.
std::optional<double> Reference(const std::vector<double> &x, const std::int64_t k) {
    const auto n = static_cast<std::int64_t>(x.size());
    bool rational = true;
    for (std::int64_t j = 0; j < n && rational; ++j) {
        rational = RationalCosine(k * (2 * j + 1), n).has_value();
    }
    if (rational) {
        mpfr_t sum;
        mpfr_init2(sum, 2400);  // sums of doubles and their halves are exact here
        mpfr_set_zero(sum, 1);
        for (std::int64_t j = 0; j < n; ++j) {
            const double weight = *RationalCosine(k * (2 * j + 1), n);
            mpfr_t term;
            mpfr_init2(term, 64);
            mpfr_set_d(term, x[static_cast<std::size_t>(j)], MPFR_RNDN);
            mpfr_mul_d(term, term, weight, MPFR_RNDN);
            mpfr_add(sum, sum, term, MPFR_RNDN);
            mpfr_clear(term);
        }
        mpfr_mul_2ui(sum, sum, 1, MPFR_RNDN);
        const double rounded = mpfr_zero_p(sum) ? 0.0 : mpfr_get_d(sum, MPFR_RNDN);
        mpfr_clear(sum);
        return rounded;
    }
    for (const mpfr_prec_t precision : {mpfr_prec_t{320}, kReferencePrecision}) {
        mpfr_t pi, angle, term, sum, low, high, magnitude;
        for (mpfr_ptr v : {pi, angle, term, sum, low, high, magnitude}) mpfr_init2(v, precision);
        mpfr_const_pi(pi, MPFR_RNDN);
        mpfr_set_zero(sum, 1);
        mpfr_set_zero(magnitude, 1);
        for (std::int64_t j = 0; j < n; ++j) {
            mpfr_mul_ui(angle, pi, static_cast<unsigned long>(k * (2 * j + 1)), MPFR_RNDN);
            mpfr_div_ui(angle, angle, static_cast<unsigned long>(2 * n), MPFR_RNDN);
            mpfr_cos(term, angle, MPFR_RNDN);
            mpfr_mul_d(term, term, x[static_cast<std::size_t>(j)], MPFR_RNDN);
            mpfr_add(sum, sum, term, MPFR_RNDN);
            mpfr_add_d(magnitude, magnitude, std::fabs(x[static_cast<std::size_t>(j)]), MPFR_RNDU);
        }
        mpfr_mul_2ui(sum, sum, 1, MPFR_RNDN);
        // Each term is off by far less than 2^(70 - precision) times its
        // sample: the angle is below 2^64, and each operation rounds by a
        // relative 2^-precision.
        mpfr_mul_2si(magnitude, magnitude, 80 - static_cast<long>(precision), MPFR_RNDU);
        mpfr_mul_ui(magnitude, magnitude, static_cast<unsigned long>(n + 1), MPFR_RNDU);
        mpfr_sub(low, sum, magnitude, MPFR_RNDD);
        mpfr_add(high, sum, magnitude, MPFR_RNDU);
        const double a = mpfr_get_d(low, MPFR_RNDN);
        const double b = mpfr_get_d(high, MPFR_RNDN);
        for (mpfr_ptr v : {pi, angle, term, sum, low, high, magnitude}) mpfr_clear(v);
        if (Bits(a) == Bits(b)) return a;
    }
    return std::nullopt;
}

// X[0] = 2 sum x[j], exactly rounded: the sum of doubles is exact in MPFR.
double ReferenceCoefficientZero(const std::vector<double> &x) {
    mpfr_t sum;
    mpfr_init2(sum, 2400);
    mpfr_set_zero(sum, 1);
    for (double v : x) mpfr_add_d(sum, sum, v, MPFR_RNDN);
    mpfr_mul_2ui(sum, sum, 1, MPFR_RNDN);
    const double rounded = mpfr_zero_p(sum) ? 0.0 : mpfr_get_d(sum, MPFR_RNDN);
    mpfr_clear(sum);
    return rounded;
}

std::string Hex(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// Every coefficient must be the reference's bits; the test prints how far
// DCT_II's direct sum is from them, for comparison.
void ExpectCorrectlyRounded(const std::vector<double> &x, const std::string &what) {
    const std::vector<double> exact = Exact(x);
    const std::vector<double> direct = Transform(x);
    std::uint64_t direct_worst = 0;
    int undecided = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const std::optional<double> reference =
            k == 0 ? ReferenceCoefficientZero(x) : Reference(x, static_cast<std::int64_t>(k));
        if (!reference) {
            ++undecided;
            continue;
        }
        EXPECT_EQ(Bits(exact[k]), Bits(*reference))
            << what << ": X[" << k << "] = " << Hex(exact[k]) << ", correctly rounded "
            << Hex(*reference) << " (" << UlpDistance(exact[k], *reference) << " ulp apart)";
        if (std::isfinite(direct[k]) && std::isfinite(*reference)) {
            const std::uint64_t ulps = UlpDistance(direct[k], *reference);
            direct_worst = ulps > direct_worst ? ulps : direct_worst;
        }
    }
    EXPECT_EQ(undecided, 0) << what << ": the reference could not round " << undecided
                            << " coefficients; test those by hand";
    std::cout << what << ": " << x.size() << " coefficients correctly rounded; DCT_II is up to "
              << direct_worst << " ulp away\n";
}

TEST(ExactTest, BuiltInTable) {
    ExpectCorrectlyRounded({0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0}, "built-in");
}

// Random tables of many sizes: powers of two, primes (no symmetry to lean on),
// multiples of 3 (rational cosines), N = 1. One test per size, so that they
// run in parallel.
class ExactRandomTableTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ExactRandomTableTest, IsCorrectlyRounded) {
    const std::size_t n = GetParam();
    ExpectCorrectlyRounded(RandomSamples(n, 7000 + n), "random, N = " + std::to_string(n));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExactRandomTableTest,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 30, 31, 32,
                                           60, 64, 97, 100, 127, 128, 210, 255, 257),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             return "N" + std::to_string(info.param);
                         });

// Samples over many binades, large and small, and of both signs: the
// double-double sum must still be rounded right or handed on.
TEST(ExactTest, SamplesOverManyBinades) {
    for (const std::size_t n : {5, 16, 33}) {
        std::vector<double> x = RandomSamples(n, 9100 + n);
        for (std::size_t j = 0; j < n; ++j)
            x[j] = std::ldexp(x[j], static_cast<int>(j % 7) * 40 - 120);
        ExpectCorrectlyRounded(x, "many binades, N = " + std::to_string(n));
    }
}

// The bands' exact shares. At N = 27 the weights of coefficients 6, 12 and
// 24 are rational at every third j from 1 (1, -2, 1, ...). There 2^600 at
// j = 1 and -2^600 at j = 7 cancel exactly, but their band's transform is off
// by far more than the coefficient, which only that band's exact share of 0
// lets the other bands decide. Beside them, the samples near 2^-20 alone (a
// share of an irrational sum taken as exact misleads the decision), or a band
// of 2^100 at j = 4 and 3 2^45 at j = 10 whose exact share is -2^101 + 3 2^45
// at coefficient 6 (the share filed under another band or served to another
// class doubles or swaps it), or 2^100 and 2^47, a share on the midpoint
// -2^101 + 2^47 that the samples near 2^-20 tip either way: the bands' sum
// cannot resolve that, the last resort does, and a share of the wrong sign or
// without its low part decides it wrongly first.
TEST(ExactTest, BandsWithExactSharesAreSettledRight) {
    struct Band {
        double at_4, at_10;
        const char *what;
    };
    const Band bands[] = {{0.0, 0.0, "no band between"},
                          {0x1p100, 3 * 0x1p45, "a share off the midpoint"},
                          {0x1p100, 0x1p47, "a share on the midpoint"}};
    for (const Band &band : bands) {
        for (const std::uint64_t seed : {1, 2, 3, 4}) {
            std::vector<double> x = RandomSamples(27, 9300 + seed);
            for (double &v : x) v = std::ldexp(v, -20);
            x[1] = 0x1p600;
            x[7] = -x[1];
            if (band.at_4 != 0.0) {
                x[4] = band.at_4;
                x[10] = band.at_10;
            }
            ExpectCorrectlyRounded(x, std::string(band.what) + ", seed " + std::to_string(seed));
        }
    }
}

// A symmetric table (x[j] = x[N-1-j]) has every odd coefficient exactly zero,
// an antisymmetric one every even coefficient: they must be +0.0, and the
// others correctly rounded.
TEST(ExactTest, SymmetricAndAntisymmetricTablesGiveExactZeros) {
    for (const std::size_t n : {2, 3, 8, 9, 15, 16, 64}) {
        for (const int parity : {+1, -1}) {
            std::vector<double> x = RandomSamples(n, 500 + n);
            for (std::size_t j = 0; j < n / 2; ++j) x[n - 1 - j] = parity * x[j];
            if (n % 2 == 1 && parity < 0) x[n / 2] = 0.0;
            const std::vector<double> exact = Exact(x);
            for (std::size_t k = (parity > 0 ? 1 : 0); k < n; k += 2) {
                EXPECT_EQ(Bits(exact[k]), Bits(0.0))
                    << "N = " << n << (parity > 0 ? " symmetric" : " antisymmetric") << ": X[" << k
                    << "] = " << Hex(exact[k]);
            }
            for (std::size_t k = (parity > 0 ? 0 : 1); k < n; k += 2) {
                const std::optional<double> reference =
                    k == 0 ? ReferenceCoefficientZero(x)
                           : Reference(x, static_cast<std::int64_t>(k));
                ASSERT_TRUE(reference.has_value());
                EXPECT_EQ(Bits(exact[k]), Bits(*reference)) << "N = " << n << ", X[" << k << "]";
            }
        }
    }
}

// Sums worked out by hand that land exactly on a rounding boundary: each must
// end, and round as IEEE 754 says for a tie (to even; to +0.0 for zero; to an
// infinity at the overflow threshold).
struct BoundaryCase {
    const char *name;
    std::vector<double> samples;
    std::size_t k;
    double expected;
};

void PrintTo(const BoundaryCase &boundary, std::ostream *os) { *os << boundary.name; }

class ExactBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

// `head` followed by zeros, to `count` samples.
std::vector<double> Padded(std::vector<double> head, std::size_t count) {
    head.resize(count, 0.0);
    return head;
}

TEST_P(ExactBoundaryTest, RoundsTheTieAsIeee754Says) {
    const BoundaryCase &boundary = GetParam();
    const std::vector<double> exact = Exact(boundary.samples);
    ASSERT_LT(boundary.k, exact.size());
    EXPECT_EQ(Bits(exact[boundary.k]), Bits(boundary.expected))
        << "X[" << boundary.k << "] = " << Hex(exact[boundary.k]) << ", expected "
        << Hex(boundary.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExactBoundaryTest,
    ::testing::Values(
        // X[0] = 2 (x0 + x1) = 1 + 2^-53, halfway between 1 and 1 + 2^-52: to even, 1.
        BoundaryCase{"k0_midpoint_down_to_even", {0.5, 0x1p-54}, 0, 1.0},
        // 1 + 3 2^-53, halfway between 1 + 2^-52 and 1 + 2^-51: to even, 1 + 2^-51.
        BoundaryCase{"k0_midpoint_up_to_even", {0.5, 0x3p-54}, 0, 1.0 + 0x1p-51},
        // N = 3, k = 2: the cosines are 1/2, -1, 1/2, so X[2] = x0 + x2 - 2 x1.
        BoundaryCase{"rational_cosines_midpoint", {1.0, 0.0, 0x1p-53}, 2, 1.0},
        BoundaryCase{"rational_cosines_midpoint_up", {1.0, 0.0, 0x3p-53}, 2, 1.0 + 0x1p-51},
        // N = 5, k = 2: the cosines are cos(pi/5), -cos(2pi/5), -1, -cos(2pi/5),
        // cos(pi/5), and cos(pi/5) - cos(2pi/5) = 1/2, so X[2] = 1 + 2^-53 here:
        // irrational cosines whose combination is rational.
        BoundaryCase{
            "irrational_cosines_rational_midpoint", {0x1p-53, 0x1p-53, -0.5, 0.0, 0.0}, 2, 1.0},
        BoundaryCase{"irrational_cosines_rational_midpoint_up",
                     {0x1p-53, 0x1p-53, -0.5 - 0x1p-53, 0.0, 0.0},
                     2,
                     1.0 + 0x1p-51},
        // The same relation at N = 15 (k = 6) and N = 105 (k = 42), whose
        // angles pi (2j + 1) / 5 are those above: the exact test then works
        // over two and three odd primes.
        BoundaryCase{"relation_over_two_primes", Padded({0x1p-53, 0x1p-53, -0.5}, 15), 6, 1.0},
        BoundaryCase{"relation_over_two_primes_up", Padded({0x1p-53, 0x1p-53, -0.5 - 0x1p-53}, 15),
                     6, 1.0 + 0x1p-51},
        BoundaryCase{"relation_over_three_primes", Padded({0x1p-53, 0x1p-53, -0.5}, 105), 42, 1.0},
        // Just off a midpoint, by far less than the double-double sum can
        // see: the exact test must say no, and more precision decide.
        BoundaryCase{"k0_just_above_midpoint", {0.5, 0x1p-54, 0x1p-1074}, 0, 1.0 + 0x1p-52},
        BoundaryCase{"k0_just_below_midpoint", {0.5, 0x1p-54, -0x1p-1074}, 0, 1.0},
        // X[2] = x0 + x2 - 2 x1 = 1 + 2^-53 +- 2^-300: the double-double table's
        // cos(pi/3) is 1/2 + 2^-192, a 256-bit MPFR one 1/2 + 2^-256, so only
        // sound error bounds send these on to more precision.
        BoundaryCase{"rational_just_above_midpoint", {1.0, -0x1p-301, 0x1p-53}, 2, 1.0 + 0x1p-52},
        BoundaryCase{"rational_just_below_midpoint", {1.0, 0x1p-301, 0x1p-53}, 2, 1.0},
        // The "up" midpoint above, less an irrational 2 cos(2pi/5) 2^-600.
        BoundaryCase{"irrational_just_below_midpoint",
                     {0x1p-53, 0x1p-53, -0.5 - 0x1p-53, 0x1p-600, 0.0},
                     2,
                     1.0 + 0x1p-52},
        // Exact zeros, whatever the signs of the zeros summed.
        BoundaryCase{"all_zero", {0.0, 0.0, 0.0, 0.0}, 1, 0.0},
        BoundaryCase{"negative_zeros_k0", {-0.0, -0.0, -0.0}, 0, 0.0},
        BoundaryCase{"negative_zeros_k1", {-0.0, -0.0, -0.0}, 1, 0.0},
        // cos(pi/4) and cos(3pi/4) cancel exactly, even at the largest double.
        BoundaryCase{"cancelling_largest", {DBL_MAX, DBL_MAX}, 1, 0.0},
        // 2 (DBL_MAX / 2 + 2^969) = DBL_MAX + 2^970, the overflow threshold: Inf.
        BoundaryCase{"overflow_threshold", {DBL_MAX / 2, 0x1p969}, 0, kInf},
        BoundaryCase{"overflow_threshold_negative", {-DBL_MAX / 2, -0x1p969}, 0, -kInf},
        // Just below and above the threshold.
        BoundaryCase{"below_overflow_threshold", {DBL_MAX / 2, 0x3p967}, 0, DBL_MAX},
        BoundaryCase{"above_overflow_threshold", {DBL_MAX / 2, 0x3p968}, 0, kInf},
        // The direct sum overflows on the way; the exact one does not.
        BoundaryCase{"intermediate_overflow", {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, 1.0}, 0, 2.0},
        BoundaryCase{"sum_beyond_the_largest", {DBL_MAX, DBL_MAX}, 0, kInf},
        BoundaryCase{"one_sample_doubled", {0.7}, 0, 1.4},
        BoundaryCase{"one_sample_overflows", {DBL_MAX}, 0, kInf}),
    [](const ::testing::TestParamInfo<BoundaryCase> &info) {
        return std::string(info.param.name);
    });

// Subnormal samples and results: correctly rounded, never flushed. (No sum of
// doubles here can land on a midpoint between subnormals: every exact value
// is a multiple of 2^-1074.)
TEST(ExactTest, SubnormalSamplesAndResults) {
    const double kMinSubnormal = std::numeric_limits<double>::denorm_min();
    ExpectCorrectlyRounded({3e-310, -1e-310}, "subnormal pair");
    ExpectCorrectlyRounded({kMinSubnormal, 3 * kMinSubnormal, -7 * kMinSubnormal}, "tiny");
    ExpectCorrectlyRounded({1e-300, 5e-324, -2e-310, 1e-320}, "mixed");
}

// Infinities and NaN, by IEEE 754 on the exact terms.
struct SpecialCase {
    const char *name;
    std::vector<double> samples;
    std::vector<double> expected;  // a NaN matches any NaN
};

void PrintTo(const SpecialCase &special, std::ostream *os) { *os << special.name; }

class ExactSpecialTest : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(ExactSpecialTest, FollowsIeee754OnTheExactTerms) {
    const SpecialCase &special = GetParam();
    const std::vector<double> exact = Exact(special.samples);
    ASSERT_EQ(exact.size(), special.expected.size());
    for (std::size_t k = 0; k < exact.size(); ++k) {
        if (std::isnan(special.expected[k])) {
            EXPECT_TRUE(std::isnan(exact[k])) << "X[" << k << "] = " << Hex(exact[k]);
        } else {
            EXPECT_EQ(Bits(exact[k]), Bits(special.expected[k]))
                << "X[" << k << "] = " << Hex(exact[k]) << ", expected "
                << Hex(special.expected[k]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExactSpecialTest,
    ::testing::Values(
        SpecialCase{"nan_sample", {1.0, kNaN, 2.0}, {kNaN, kNaN, kNaN}},
        // N = 3: the weights of x1 are 1, cos(pi/2) = 0 exactly, cos(pi) = -1.
        SpecialCase{"infinity_times_a_zero_weight", {0.0, kInf, 0.0}, {kInf, kNaN, -kInf}},
        // N = 2: k = 0 meets +Inf and -Inf; k = 1 weighs them cos(pi/4) and cos(3pi/4).
        SpecialCase{"opposite_infinities", {kInf, -kInf}, {kNaN, kInf}},
        SpecialCase{"infinity_and_finite_values", {-kInf, 1e308, -1e308}, {-kInf, -kInf, -kInf}}),
    [](const ::testing::TestParamInfo<SpecialCase> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dct_ii_test
