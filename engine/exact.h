// SPDX-License-Identifier: MIT
// The exact tests: whether a coefficient is a rational number, and which.
//
// X[k] = P(z^k) for the polynomial P(t) = sum_j x[j] (t^(2j+1) + t^(4N-2j-1))
// and z = exp(i pi / 2N), a primitive 4N-th root of unity. z^k is a
// primitive d-th root, d = 4N / gcd(k, 4N), and X[k] is rational exactly
// when P(zeta_d) is, for any primitive d-th root zeta_d: the Galois group
// permutes those roots and fixes the rationals. So one test per d decides
// every coefficient of the orbit {k : 4N / gcd(k, 4N) = d} at once, and a
// rational X[k] is the same number for the whole orbit. Every rounding
// boundary (zero, a midpoint between two doubles, the overflow threshold) is
// rational: an irrational coefficient lies on none of them, so enough
// precision always decides it, and a rational one is known exactly.
//
// The test. Reduce the exponents mod d: P(zeta) = R(zeta), R of degree < d.
// Write d = s q' with q' = rad(d); the powers zeta^r, r < s, are a basis of
// Q(zeta) over Q(zeta^s), zeta^s a primitive q'-th root, so R(zeta) = c is
// rational iff R_0(y) = c and R_r(y) = 0 for 0 < r < s, where R_r(y) =
// sum_t R[r + s t] y^t and y = zeta^s. For q' = 2q even, y = -w with w a
// primitive q-th root, and the t-th power folds onto u = t mod q with the sign
// (-1)^t; for q' odd, q = q' and w = y. Q(w) is the tensor product of the
// Q(w_p), p | q, by u -> (u mod p)_p (Chinese remainders); each factor has the
// basis w_p^0 .. w_p^(p-2), with w_p^(p-1) = -(1 + .. + w_p^(p-2)).
// Eliminating every index p - 1 leaves the coordinates, unique: the element is
// c exactly when the coordinate of 1 (index 0) is c and all others are 0.
// Only additions and subtractions of exact integers happen: the samples are
// integers times one power of two, and the sums are held wide enough never to
// wrap (ExactLimbs).
#ifndef DCT_II_ENGINE_EXACT_H
#define DCT_II_ENGINE_EXACT_H

#include <cstdint>

#include "engine/kernels.h"

namespace dct_ii_engine {

// The samples x[j] = significand[j] 2^power[j] for j in `members`, of a table
// of `count`.
struct ExactSamples {
    std::int64_t count;
    const std::int64_t *significand;
    const int *power;
    const std::int32_t *members;
    std::int64_t member_count;
};

// Limbs and the power of two of the unit that hold every exact sum the test
// forms for these samples.
void ExactLimbs(const ExactSamples &samples, int &limbs, long &unit_power);

// For the orbit d: sets `rational` and, when it is, writes the value of every
// coefficient of the orbit as the integer `value` (limbs as ExactLimbs
// says) times 2^unit_power. False when memory cannot be had.
bool OrbitValue(const ExactSamples &samples, std::int64_t d, int limbs, long unit_power,
                Limb *value, bool &rational);

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_EXACT_H
