// SPDX-License-Identifier: MIT
// The last resort: a coefficient that the exact tests proved irrational but
// that 512 bits of fast transform could not place, evaluated directly with
// MPFR at doubling precision until its interval rounds to one double.
//
// Error argument (at each precision p, in last_resort.cpp): the samples are
// grouped exactly by cosine, V = sum_m a[m] cos(pi m / 2N); each cosine is
// within 2^(2.6 - p) of its value, each product rounds by 2^-p, the recursive
// sum of K terms adds 1.01 K 2^-p sum |a|: in all (K + 8) 2^(1 - p) sum |a|,
// doubled for X = 2V. The loop ends: an irrational X lies at a positive
// distance from every rounding boundary (exact.h), and the bound halves with
// each doubling of p.
#ifndef DCT_II_ENGINE_LAST_RESORT_H
#define DCT_II_ENGINE_LAST_RESORT_H

#include <cstdint>

namespace dct_ii_engine {

// Writes the correctly rounded X[k] for each k in `wanted` into results[k],
// on a thread of its own (tables.h says why). False when memory cannot be had.
bool LastResort(std::int32_t count, const double *samples, const std::int32_t *wanted,
                std::int64_t wanted_count, double *results);

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_LAST_RESORT_H
