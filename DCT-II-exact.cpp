// SPDX-License-Identifier: MIT
// DCT_II_exact: the unnormalised type-II discrete cosine transform with every
// coefficient correctly rounded,
//
//   X[k] = 2 * sum_{j=0}^{N-1} x[j] * cos(pi * k * (2j + 1) / (2N)),  k = 0 .. N-1,
//
// the samples taken as exact, pi and the cosines exact, and the exact sum
// rounded once to the nearest double, ties to even. The engine (engine/,
// engine.h first) does the work; DCT_II_ERROR_UNDECIDED is never returned,
// and stays in the header for callers that test for it.
#include <cstdint>

#include "DCT-II-arguments.h"
#include "DCT-II.h"
#include "engine/engine.h"

// C linkage comes from the declaration in DCT-II.h.
int DCT_II_exact(const std::int32_t count, const double *const samples,
                 double *const coefficients) {
    const int arguments = dct_ii_internal::ArgumentStatus(count, samples, coefficients);
    if (arguments != DCT_II_OK || count == 0) return arguments;
    return dct_ii_engine::CorrectlyRounded(
        dct_ii_engine::MakeShape(dct_ii_engine::Sum::kCosineII, count),
        dct_ii_engine::Scaling::kNone, samples, coefficients);
}
