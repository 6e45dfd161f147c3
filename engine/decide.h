// SPDX-License-Identifier: MIT
// The decision step: which double a coefficient rounds to, from an
// approximation and a bound on its error, or from its exact value.
//
// Error argument.
//   * RoundInteger rounds an exact integer times 2^exponent once, to nearest,
//     ties to even, in the double format with its subnormals and overflow
//     (at or beyond DBL_MAX + ulp/2 the result is an infinity); an exact
//     zero is +0. No floating-point operation rounds in it but the final
//     ldexp of an integer below 2^54, which is exact there.
//   * RoundQuotient rounds an exact integer times 2^exponent over a positive
//     integer D < 2^63 once: with M the magnitude shifted up by s = 119 bits,
//     q = floor(M / D) >= 2^56 and the remainder's sign bit t (0 when D
//     divides M exactly), the value lies in [q, q + 1) 2^(exponent - s) and
//     is q exactly when t = 0. The result's half-units are multiples of
//     2^(exponent - s + 1) at least (q has 57 bits or more, and a subnormal
//     result's grid is coarser still), so no rounding boundary lies strictly
//     between q and q + 1 units: (2q + t) 2^(exponent - s - 1) rounds exactly
//     as the value does, and RoundInteger rounds it.
//   * ToDoubleDouble writes h + l for a fixed-point number v, h the double
//     nearest v (as the compiler's conversion gives it, correctly rounded or
//     not) and l the residual v - h, exact as an integer, rounded: so
//     |v - (h + l)| <= ulp(l) <= 2^-52 |l|, which it returns as `error`.
//   * RoundsToOne says whether every point of [r + e - b, r + e + b] rounds
//     to r, from the gaps to r's neighbours; the margins of 2^-50 cover the
//     roundings of its own few operations. It is used where r and its
//     neighbours are normal doubles, whose rounding boundaries scale exactly
//     by any power of two that keeps them normal.
#ifndef DCT_II_ENGINE_DECIDE_H
#define DCT_II_ENGINE_DECIDE_H

#include <cstdint>

#include "engine/kernels.h"

namespace dct_ii_engine {

// The widest integer RoundInteger takes: every exact sum of the engine fits
// (exact.h), as do the fixed-point numbers.
constexpr int kMaxExactLimbs = 48;
// RoundInteger's own limit, which leaves room for RoundQuotient's shift.
constexpr int kMaxRoundLimbs = kMaxExactLimbs + 3;

// An exact integer held in `count` limbs of two's complement, times 2^exponent.
double RoundInteger(const Limb *limbs, int count, long exponent);
// The same for (that integer) / divisor, divisor in [1, 2^47).
double RoundQuotient(const Limb *limbs, int count, long exponent, std::uint64_t divisor);

template <int L>
void ToDoubleDouble(const Fixed<L> &v, double &h, double &l, double &error);

bool RoundsToOne(double r, double error, double bound, double &result);

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_DECIDE_H
