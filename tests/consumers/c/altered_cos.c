/* SPDX-License-Identifier: MIT */
/* A C library cos that differs from the real one in one bit at one argument,
 * pi/4 as the routine forms it for N = 2: loaded with LD_PRELOAD, it stands for
 * another C library whose cos is almost, but not quite, glibc's. The probe must
 * then find no reference set, and the golden tests must skip instead of
 * failing on the one coefficient it changes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <math.h>
#include <stddef.h>

double cos(double x) {
    static double (*real_cos)(double);
    if (real_cos == NULL) {
        *(void **)&real_cos = dlsym(RTLD_NEXT, "cos");
    }
    const double value = real_cos(x);
    return x == 0x1.921fb54442d18p-1 ? nextafter(value, 2.0) : value;
}
