// SPDX-License-Identifier: MIT
// The argument check that DCT_II_into and DCT_II_exact share. Internal to the
// library: not installed, and hidden from the shared library's symbols.
#ifndef DCT_II_ARGUMENTS_H
#define DCT_II_ARGUMENTS_H

#include <cstdint>

namespace dct_ii_internal {

// The status a routine that writes `count` coefficients from `count` samples
// returns for these arguments: DCT_II_OK when it may go on (a count of 0 has
// nothing to write and succeeds whatever the pointers), or the error code.
int ArgumentStatus(std::int32_t count, const double *samples, const double *coefficients);

}  // namespace dct_ii_internal

#endif  // DCT_II_ARGUMENTS_H
