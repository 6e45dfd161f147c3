// SPDX-License-Identifier: MIT
// The floor of direct evaluation: the same N^2 cosines, products and sums as
// DCT_II, in the same order, into storage the caller provides. No allocation,
// no checks. Only for measuring what DCT_II adds on top of the arithmetic.
#ifndef DCT_II_BENCH_DIRECT_FLOOR_H
#define DCT_II_BENCH_DIRECT_FLOOR_H

#include <cstdint>

void DirectSumFloor(std::int32_t count, const double *samples, double *coefficients);

#endif  // DCT_II_BENCH_DIRECT_FLOOR_H
