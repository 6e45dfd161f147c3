// SPDX-License-Identifier: MIT
// Exact identities of the DCT-II that hold whatever way the sum is evaluated,
// checked within a rounding tolerance for several sizes, odd ones and 1 and 2
// included. References are formed in long double, apart from the routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <vector>

#include "test_support.h"

namespace dct_ii_test {
namespace {

constexpr long double kPiLong = 3.141592653589793238462643383279502884L;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// The exact cosine term of the transform, cos(pi k (2j + 1) / (2N)), in long double.
long double Basis(int k, int j, int n) { return std::cos(kPiLong * k * (2 * j + 1) / (2.0L * n)); }

// Error bound for a coefficient of N samples whose magnitudes add up to `mass`.
// Each angle is within a few ulps of pi*(2N) at most, so its cosine is off by
// about 2*pi*N*eps; the products, the sum and the factor 2 add a few eps more.
double Tolerance(int n, double mass) { return 16.0 * n * kEpsilon * std::max(mass, 1.0); }

double Mass(const std::vector<double> &x) {
    double mass = 0.0;
    for (double v : x) mass += std::fabs(v);
    return mass;
}

// Compares element by element; returns the largest error as a share of the
// tolerance (above 1 fails), and names the worst element on failure.
double ExpectClose(const std::vector<double> &actual, const std::vector<long double> &expected,
                   double tolerance, const char *what) {
    EXPECT_EQ(actual.size(), expected.size());
    if (actual.size() != expected.size()) return HUGE_VAL;
    long double worst = 0.0L;
    std::size_t worst_index = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const long double error = std::fabs(static_cast<long double>(actual[i]) - expected[i]);
        if (!(error <= worst)) {  // also catches NaN
            worst = error;
            worst_index = i;
        }
    }
    EXPECT_LE(worst, tolerance) << what << ": largest error " << static_cast<double>(worst)
                                << " at index " << worst_index << " (value " << actual[worst_index]
                                << ", expected " << static_cast<double>(expected[worst_index])
                                << "), tolerance " << tolerance;
    return static_cast<double>(worst / tolerance);
}

// One line per check, so that a run shows how close to its bound each identity is.
void Report(const char *what, int n, double share_of_tolerance) {
    std::cout << what << ", N = " << n << ": largest error " << share_of_tolerance
              << " of the tolerance\n";
}

class IdentityTest : public ::testing::TestWithParam<int> {
 protected:
    int n() const { return GetParam(); }
};

// The basis vector of index m transforms to a single spike: 2N at 0 for m = 0,
// N at m otherwise (the cosines are orthogonal over the 2j + 1 grid). Basis
// vector 0 is the constant 1.
TEST_P(IdentityTest, BasisVectorGivesSingleSpike) {
    double worst = 0.0;
    for (int m = 0; m < n(); ++m) {
        std::vector<double> x(static_cast<std::size_t>(n()));
        for (int j = 0; j < n(); ++j) x[j] = static_cast<double>(Basis(m, j, n()));
        std::vector<long double> expected(x.size(), 0.0L);
        expected[m] = m == 0 ? 2.0L * n() : 1.0L * n();
        SCOPED_TRACE(::testing::Message() << "basis vector " << m);
        worst = std::max(
            worst, ExpectClose(Transform(x), expected, Tolerance(n(), Mass(x)), "basis vector"));
    }
    Report("basis vectors", n(), worst);
}

// An impulse at j0 transforms to the cosine column 2 cos(pi k (2 j0 + 1) / (2N)).
TEST_P(IdentityTest, ImpulseGivesCosineColumn) {
    double worst = 0.0;
    for (int j0 = 0; j0 < n(); ++j0) {
        std::vector<double> x(static_cast<std::size_t>(n()), 0.0);
        x[j0] = 1.0;
        std::vector<long double> expected(x.size());
        for (int k = 0; k < n(); ++k) expected[k] = 2.0L * Basis(k, j0, n());
        SCOPED_TRACE(::testing::Message() << "impulse at " << j0);
        worst =
            std::max(worst, ExpectClose(Transform(x), expected, Tolerance(n(), 1.0), "impulse"));
    }
    Report("impulses", n(), worst);
}

// Reversing the samples negates the odd coefficients: X_rev[k] = (-1)^k X[k].
TEST_P(IdentityTest, ReversalNegatesOddCoefficients) {
    const std::vector<double> x = RandomSamples(static_cast<std::size_t>(n()), 3);
    const std::vector<double> reversed(x.rbegin(), x.rend());
    const std::vector<double> tx = Transform(x);
    std::vector<long double> expected(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) expected[k] = (k % 2 == 0 ? 1.0L : -1.0L) * tx[k];
    Report("reversal", n(),
           ExpectClose(Transform(reversed), expected, 2.0 * Tolerance(n(), Mass(x)), "reversal"));
}

// The DCT-III, scaled by 1/(2N), inverts this transform:
// x[j] = (X[0] + 2 sum_{k>=1} X[k] cos(pi k (2j + 1) / (2N))) / (2N).
TEST_P(IdentityTest, ScaledDctIIIRecoversSamples) {
    const std::vector<double> x = RandomSamples(static_cast<std::size_t>(n()), 4);
    const std::vector<double> coefficients = Transform(x);
    std::vector<double> recovered(x.size());
    for (int j = 0; j < n(); ++j) {
        long double sum = coefficients[0];
        for (int k = 1; k < n(); ++k) sum += 2.0L * coefficients[k] * Basis(k, j, n());
        recovered[j] = static_cast<double>(sum / (2.0L * n()));
    }
    const std::vector<long double> expected(x.begin(), x.end());
    Report("inverse", n(), ExpectClose(recovered, expected, Tolerance(n(), Mass(x)), "inverse"));
}

// Energy: X[0]^2 / 2 + sum_{k>=1} X[k]^2 = 2N sum_j x[j]^2.
TEST_P(IdentityTest, PreservesEnergy) {
    const std::vector<double> x = RandomSamples(static_cast<std::size_t>(n()), 5);
    const std::vector<double> coefficients = Transform(x);
    long double energy = 0.5L * coefficients[0] * coefficients[0];
    for (int k = 1; k < n(); ++k)
        energy += static_cast<long double>(coefficients[k]) * coefficients[k];
    long double sample_energy = 0.0L;
    for (double v : x) sample_energy += static_cast<long double>(v) * v;
    const long double expected = 2.0L * n() * sample_energy;
    // With each X[k] off by at most t, the energy moves by at most
    // 2 sqrt(N sum X[k]^2) t + N t^2 (Cauchy-Schwarz), and sum X[k]^2 <= 2 * energy.
    const double t = Tolerance(n(), Mass(x));
    const double bound =
        static_cast<double>(2.0L * std::sqrt(2.0L * n() * expected) * t) + n() * t * t;
    const long double error = std::fabs(energy - expected);
    EXPECT_LE(error, bound) << "energy " << static_cast<double>(energy) << ", expected "
                            << static_cast<double>(expected);
    Report("energy", n(), static_cast<double>(error / bound));
}

INSTANTIATE_TEST_SUITE_P(Sizes, IdentityTest,
                         ::testing::Values(1, 2, 3, 4, 5, 7, 8, 16, 31, 64, 100),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "N" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace dct_ii_test
