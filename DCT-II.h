/* SPDX-License-Identifier: MIT */
/* DCT-II: the unnormalised type-II discrete cosine transform, evaluated
 * directly from its defining sum in IEEE-754 double precision:
 *
 *   X[k] = 2 * sum_{j=0}^{N-1} x[j] * cos(pi * k * (2j + 1) / (2N)),  k = 0 .. N-1
 *
 * This is the convention of FFTW's REDFT10 ("type 2, no normalisation").
 *
 * The header is C (C99 and later) and C++; the routine has C linkage, so its
 * symbol is plainly DCT_II and any language with a C foreign-function
 * interface can call it. */
#ifndef DCT_II_H
#define DCT_II_H

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#endif

/* Returns a new heap block of exactly `count` doubles holding X[0] .. X[count-1].
 * The caller owns the block and releases it with the C library's free().
 *
 * `samples` must point to `count` doubles; they are only read. Neither argument
 * is validated. The routine never returns null: when the block cannot be
 * allocated (including for a negative count) it prints
 * "Error! Memory allocation failure!\nExit code 1.\n" on standard output and
 * ends the process with status 1. */
double *DCT_II(int32_t count, const double *samples);

#ifdef __cplusplus
}
#endif

#endif /* DCT_II_H */
