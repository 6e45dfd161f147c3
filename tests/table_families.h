// SPDX-License-Identifier: MIT
// Families of sample tables that the correctly rounded transform is measured
// and tested on: each stresses it differently (exact zeros by symmetry, one
// sample far larger or smaller than the rest, subnormal sums, a single
// nonzero sample). Shared by tests/exact_families_test.cpp and
// bench/exact_vs_quad.cpp, so that both speak of the same tables.
#ifndef DCT_II_TESTS_TABLE_FAMILIES_H
#define DCT_II_TESTS_TABLE_FAMILIES_H

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace dct_ii_test {

enum class Family {
    kRandom,       // uniform in [-1, 1)
    kConstant,     // every sample 0.3: X[k] = 0 for k >= 1
    kRamp,         // x[j] = j: X[k] = 0 for even k >= 2
    kAlternating,  // x[j] = (-1)^j: X[k] = 0 where N + k is even
    kSymmetric,    // random, x[j] = x[N-1-j]: X[k] = 0 for odd k
    kTone,         // x[j] = cos(3 pi (2j + 1) / (2N)) in double
    kTiny,         // random, x[N/2] = 1e-300
    kHuge,         // random, x[N/2] = 1e300 (for odd N the sample whose weight is 0 at odd k)
    kSubnormal,    // random multiples of 2^-1074 below 2^-1022, both signs
    kImpulse,      // x[0] = 1, the rest 0: X[k] = 2 cos(pi k / (2N))
};

const Family kAllFamilies[] = {
    Family::kRandom, Family::kConstant, Family::kRamp, Family::kAlternating, Family::kSymmetric,
    Family::kTone,   Family::kTiny,     Family::kHuge, Family::kSubnormal,   Family::kImpulse};

inline std::string FamilyName(Family family) {
    switch (family) {
        case Family::kRandom:
            return "random";
        case Family::kConstant:
            return "constant";
        case Family::kRamp:
            return "ramp";
        case Family::kAlternating:
            return "alternating";
        case Family::kSymmetric:
            return "symmetric";
        case Family::kTone:
            return "tone";
        case Family::kTiny:
            return "tiny";
        case Family::kHuge:
            return "huge";
        case Family::kSubnormal:
            return "subnormal";
        case Family::kImpulse:
            return "impulse";
    }
    return "unknown";
}

// The table of `n` samples of a family; the random ones are seeded by the
// family and the size, so every run sees the same tables.
inline std::vector<double> FamilyTable(Family family, std::size_t n) {
    const std::uint64_t seed = (static_cast<std::uint64_t>(family) << 40) + n;
    std::vector<double> x(n, 0.0);
    switch (family) {
        case Family::kRandom:
            x = RandomSamples(n, seed);
            break;
        case Family::kConstant:
            for (double &v : x) v = 0.3;
            break;
        case Family::kRamp:
            for (std::size_t j = 0; j < n; ++j) x[j] = static_cast<double>(j);
            break;
        case Family::kAlternating:
            for (std::size_t j = 0; j < n; ++j) x[j] = j % 2 == 0 ? 1.0 : -1.0;
            break;
        case Family::kSymmetric:
            x = RandomSamples(n, seed);
            for (std::size_t j = 0; j < n / 2; ++j) x[n - 1 - j] = x[j];
            break;
        case Family::kTone: {
            const double pi = 3.141592653589793;
            for (std::size_t j = 0; j < n; ++j) {
                x[j] = std::cos(3.0 * pi * static_cast<double>(2 * j + 1) /
                                (2.0 * static_cast<double>(n)));
            }
            break;
        }
        case Family::kTiny:
            x = RandomSamples(n, seed);
            if (n > 0) x[n / 2] = 1e-300;
            break;
        case Family::kHuge:
            // n / 2 is (N - 1) / 2 for odd N: 2j + 1 = N there, so the sample's
            // weight cos(pi k / 2) is exactly zero at every odd k.
            x = RandomSamples(n, seed);
            if (n > 0) x[n / 2] = 1e300;
            break;
        case Family::kSubnormal: {
            std::mt19937_64 engine(seed);
            for (double &v : x) {
                const std::uint64_t draw = engine();
                const double multiple = static_cast<double>(draw >> 12);  // below 2^52
                v = std::ldexp((draw & 1) != 0 ? -multiple : multiple, -1074);
            }
            break;
        }
        case Family::kImpulse:
            if (n > 0) x[0] = 1.0;
            break;
    }
    return x;
}

}  // namespace dct_ii_test

#endif  // DCT_II_TESTS_TABLE_FAMILIES_H
