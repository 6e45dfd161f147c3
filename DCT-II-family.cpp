// SPDX-License-Identifier: MIT
// DCT_II_transform: the DCT and DST family, correctly rounded. The
// definitions are in DCT-II.h.
#include <cstdint>

#include "DCT-II-arguments.h"
#include "DCT-II.h"

int DCT_II_transform(const int kind, const int type, const int norm, const int direction,
                     const std::int32_t count, const double *const samples, double *const results) {
    const bool known = (kind == DCT_II_COSINE || kind == DCT_II_SINE) && type >= 1 && type <= 4 &&
                       norm >= DCT_II_NORM_BACKWARD && norm <= DCT_II_NORM_ORTHO_UNIFORM &&
                       (direction == DCT_II_FORWARD || direction == DCT_II_INVERSE);
    if (!known) return DCT_II_ERROR_ARGUMENT;
    const int arguments = dct_ii_internal::ArgumentStatus(count, samples, results);
    if (arguments != DCT_II_OK || count == 0) return arguments;
    if (kind == DCT_II_COSINE && type == 1 && count == 1) return DCT_II_ERROR_SIZE;
    if (kind == DCT_II_COSINE && type == 2 && norm == DCT_II_NORM_BACKWARD &&
        direction == DCT_II_FORWARD)
        return DCT_II_exact(count, samples, results);
    return DCT_II_ERROR_ARGUMENT;  // the rest of the family is on its way
}
