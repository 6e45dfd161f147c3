// SPDX-License-Identifier: MIT
#include "direct_floor.h"

#include <cmath>

// Evaluates each coefficient as a full pass over the samples, so the two arrays must not overlap;
// a count of zero writes nothing.
void DirectSumFloor(const std::int32_t count, const double *const samples,
                    double *const coefficients) {
    constexpr double kPi = 3.141592653589793;
    const double twice_count = 2.0 * count;
    for (std::int32_t k = 0; k < count; ++k) {
        const double k_pi = static_cast<double>(k) * kPi;
        double sum = 0.0;
        for (std::int32_t j = 0; j < count; ++j) {
            // Keep this grouping: another order can round differently, and the benchmark compares
            // bits with DCT_II.
            sum =
                std::cos((static_cast<double>(2 * j + 1) * k_pi) / twice_count) * samples[j] + sum;
        }
        coefficients[k] = 2.0 * sum;
    }
}
