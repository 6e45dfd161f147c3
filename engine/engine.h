// SPDX-License-Identifier: MIT
// The engine's driver: every output of a sum of shape.h, times its factor,
// correctly rounded, the samples taken as exact, pi and the weights exact,
// and the exact value rounded once to the nearest double, ties to even. No
// C-library cosine is used, so the bits are the same under every libm,
// processor, compiler and flag set.
//
// Three steps, each with its error argument at the head of its file:
//   1. The samples are split into bands of nearby binades (a gap of more than
//      kBandGap binades starts a new band), so that a sample far outside the
//      others' range is transformed on its own scale. Each band is held in
//      fixed point and transformed, by the FFT in O(N log N) or, for a few
//      samples or a small table, by the direct sum (transform.h), with a
//      rigorous bound on each output's error; the factor 1 / D of a forward
//      normalisation is one floored division there. Where the interval that
//      bound allows rounds to one double, that double is the answer.
//   2. Every output left open belongs to an orbit (exact.h), and one exact
//      test per orbit says whether its outputs are rational, and which
//      rational: they are then rounded once from that exact value over D.
//      The same test on each band makes a band's exact share known where it
//      is rational (an exact zero, say), without error.
//   3. What is still open is irrational, so it lies on no rounding boundary:
//      the bands are transformed again with more limbs (3, 5, then 8: up to
//      512 bits) and, should even that not decide, the last resort evaluates
//      the output with MPFR at doubling precision (last_resort.h), which
//      always ends for an irrational value.
//
// The engine never touches the calling thread's MPFR state: MPFR runs only on
// threads of the engine's own (tables.h). Tables are made once per plan size
// and precision and kept in a bounded cache shared by all threads.
#ifndef DCT_II_ENGINE_ENGINE_H
#define DCT_II_ENGINE_ENGINE_H

#include "engine/shape.h"

namespace dct_ii_engine {

// The factor every output carries: none, 1 / (the logical size), the
// orthonormal factors (end factors and sqrt(2) weights included) or
// 1 / sqrt(the logical size) alone.
enum class Scaling { kNone, kForward, kOrtho, kOrthoUniform };

// Writes y[0 .. N-1] of `shape`, scaled, correctly rounded, into `results`
// (untouched on failure), and, when `exact_zero` is not null, whether each
// is exactly 0 (rather than a nonzero value rounded to a zero). Returns
// DCT_II_OK or DCT_II_ERROR_MEMORY. NaN and infinite samples follow IEEE 754
// on the exact terms.
int CorrectlyRounded(const Shape &shape, Scaling scaling, const double *samples, double *results,
                     bool *exact_zero = nullptr);

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_ENGINE_H
