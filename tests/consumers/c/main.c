/* SPDX-License-Identifier: MIT */
/* A C99 program that calls DCT_II through the installed header and library
 * (pkg-config module dct-ii). It prints each coefficient as a hexadecimal
 * float and as its 64 bits, for comparison with the reference values. */
#include <DCT-II.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
    const double samples[] = {0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0};
    const int32_t count = (int32_t)(sizeof samples / sizeof samples[0]);
    double *coefficients = DCT_II(count, samples);
    for (int32_t k = 0; k < count; ++k) {
        uint64_t bits;
        memcpy(&bits, &coefficients[k], sizeof bits);
        printf("%d %a %016" PRIx64 "\n", (int)k, coefficients[k], bits);
    }
    free(coefficients); /* the caller owns the block */
    coefficients = NULL;
    return 0;
}
