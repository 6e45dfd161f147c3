/* SPDX-License-Identifier: MIT */
/* Calls DCT_II and DCT_II_into with the count given as the only argument, on
 * a block of two samples, to see what a count the block does not match does
 * on this target:
 *
 *   count_argument COUNT
 *
 * DCT_II_into must refuse a negative count with DCT_II_ERROR_COUNT (a larger
 * count than the block holds is not passed to it: it would read past). DCT_II
 * must end the process with its allocation-failure message and status 1
 * for any count whose block cannot be had. Prints "returned" and exits 0 if
 * DCT_II returns instead (a truncated size, for instance). */
#include <DCT-II.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    if (argc != 2) return 64;
    const int32_t count = (int32_t)strtol(argv[1], NULL, 10);
    const double samples[2] = {1.0, 2.0};
    double coefficients[2];
    if (count < 0) {
        const int status = DCT_II_into(count, samples, coefficients);
        if (status != DCT_II_ERROR_COUNT) {
            printf("DCT_II_into returned %d for a negative count\n", status);
            return 65;
        }
    }
    double *block = DCT_II(count, samples);
    printf("returned\n");
    free(block);
    return 0;
}
