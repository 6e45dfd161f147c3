// SPDX-License-Identifier: MIT
// Error bounds of the fast transform, in units of the fixed-point data.
//
// Every bound is a nonnegative double computed with Up(): each operation's
// result is raised by 2^-50 relative, more than its own rounding (2^-53),
// so the computed number is never below the exact bound it stands for.
//
// The scaled FFT (transform.cpp) runs S = log2 M radix-2 stages; stage s maps
// y to (1/2)(a + w b, a - w b) over its butterflies. That exact map is
// 2^-1/2 times a unitary one. Computed, each output part is floored twice,
// once in the twiddle product (exact for w = 1 and -i) and once in the
// halving, and deviates from (a +- w~ b)/2 by at most one unit; the
// twiddle's own error, |w~ - w| <=
// 2^-(64L-2) (tables.h), times |b| <= 2^(64L-4) (the range every value keeps,
// transform.cpp) and halved, adds 1/8: so each complex output is within
// 1.125 sqrt(2) of the exact stage applied to the computed input, and the
// whole stage within 1.125 sqrt(2M) in 2-norm. An input error E_{s-1} goes
// through the exact stage shrunk by 2^-1/2. Hence
//   E_s = E_{s-1} / sqrt(2) + 1.125 sqrt(2M),
//   E_S <= E_0 2^(-S/2) + 1.125 sqrt(2M) / (1 - 2^-1/2),
// a bound on the 2-norm of the output's error, and so on each element's.
#ifndef DCT_II_ENGINE_BOUND_H
#define DCT_II_ENGINE_BOUND_H

#include <cmath>

namespace dct_ii_engine {

inline double Up(const double x) { return x * (1.0 + 0x1p-50); }

// Bound on the 2-norm of the error of the scaled FFT of size 2^stages, given
// a bound on the 2-norm of its input's error.
inline double FftErrorBound(const int stages, const double input_error) {
    const double size = std::ldexp(1.0, stages);
    const double shrink =
        std::ldexp(1.0, -stages / 2) * (stages % 2 != 0 ? 0.70710678118654758 : 1.0);
    const double per_stage = Up(1.125 * Up(std::sqrt(Up(2.0 * size))));
    // 1 / (1 - 2^-1/2) = 3.4142...; 3.415 is above it.
    return Up(Up(input_error * Up(shrink)) + Up(per_stage * 3.415));
}

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_BOUND_H
