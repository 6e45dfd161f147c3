/* SPDX-License-Identifier: MIT */
/* Transforms each line of standard input, a table of samples separated by
 * spaces (hexadecimal floating point reads back exactly), with DCT_II, and
 * prints the bits of its coefficients as 16 hexadecimal digits each, one line
 * per table. A plain C99 program, so that it links with another C library
 * (musl) as well as with glibc. */
#include <DCT-II.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kMaxSamples = 4096 };

int main(void) {
    static char line[1 << 20];
    static double samples[kMaxSamples];
    while (fgets(line, sizeof line, stdin) != NULL) {
        int32_t count = 0;
        char *cursor = line;
        for (;;) {
            char *end = NULL;
            const double value = strtod(cursor, &end);
            if (end == cursor) break;
            if (count == kMaxSamples) return 2;
            samples[count++] = value;
            cursor = end;
        }
        if (count == 0) return 2;
        double *coefficients = DCT_II(count, samples);
        for (int32_t k = 0; k < count; ++k) {
            uint64_t bits;
            memcpy(&bits, &coefficients[k], sizeof bits);
            printf("%s%016" PRIx64, k == 0 ? "" : " ", bits);
        }
        printf("\n");
        free(coefficients);
    }
    return fflush(stdout) == 0 && ferror(stdout) == 0 ? 0 : 3;
}
