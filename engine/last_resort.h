// SPDX-License-Identifier: MIT
// The last resort: an output that the exact tests proved irrational but that
// 512 bits of fast transform could not place, evaluated directly with MPFR
// at doubling precision until its interval rounds to one double.
//
// Error argument (at each precision p, in last_resort.cpp): the samples are
// grouped exactly by weight, S = sum_m a[m] cos(pi m / 2C) (the a[m] are
// exact sums of halved or whole samples, at 2200 bits); each cosine is
// within 2^(2.6 - p) of its value, each product rounds by 2^-p, the
// recursive sum of K terms adds 1.01 K 2^-p sum |a|: in all (K + 8) 2^(1 -
// p) sum |a| = B, doubled for y = 2S. The output's factor 1 / (D sqrt R) is
// applied by two divisions and a square root, each rounded to nearest, so
// the computed y' is within 2^(2 - p) |y'| of the exact quotient of the
// computed sum, which is within B / (D sqrt R) of the exact y. The loop
// ends: an irrational y lies at a positive distance from every rounding
// boundary (exact.h), and the bound halves with each doubling of p. The
// weight sqrt(2) of the orthonormal DCT-I and DCT-III is held as h = sqrt(2)/2
// rounded (2^-p relative), each of its group sums r[m] added as h r[m] to
// a[m]: the bound takes sum |a| + 2 sum |r| and (K + 16). An output on a
// lattice (OutputScale) is rational: once the bound is below a quarter of
// the lattice's step, the nearest lattice point is the value, exactly, and
// RoundQuotient rounds it.
#ifndef DCT_II_ENGINE_LAST_RESORT_H
#define DCT_II_ENGINE_LAST_RESORT_H

#include <cstdint>

#include "engine/shape.h"

namespace dct_ii_engine {

// The factor 1 / (divisor sqrt(root)) of an output; `lattice` when the
// exact tests proved it rational through an irrational factor, and so a
// multiple of 2^unit / root (the square of y root / 2^unit is a rational
// algebraic integer, hence an integer, and y = p/q gives q^2 | root).
struct OutputScale {
    std::uint64_t divisor;
    std::uint64_t root;
    bool lattice;
    long unit;
};

// Writes the correctly rounded y[k] times its scale for each k in `wanted`
// into results[k], on a thread of its own (tables.h says why). False when
// memory cannot be had.
bool LastResort(const Shape &shape, const double *samples, const std::int32_t *wanted,
                std::int64_t wanted_count, const OutputScale *scales, double *results);

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_LAST_RESORT_H
