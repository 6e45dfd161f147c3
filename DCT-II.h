/* SPDX-License-Identifier: MIT */
/* DCT-II: the unnormalised type-II discrete cosine transform, evaluated
 * directly from its defining sum in IEEE-754 double precision:
 *
 *   X[k] = 2 * sum_{j=0}^{N-1} x[j] * cos(pi * k * (2j + 1) / (2N)),  k = 0 .. N-1
 *
 * This is the convention of FFTW's REDFT10 ("type 2, no normalisation").
 *
 * Every coefficient is one fixed sequence of separately rounded double
 * operations with the C library's cos, so its bits depend only on that cos:
 *   angle = ((2j + 1) * (k * pi)) / (2N),  pi = 3.141592653589793
 *   sum   = cos(angle) * x[j] + sum,       j ascending from sum = +0.0
 *   X[k]  = 2 * sum
 *
 * The header is C (C99 and later) and C++; the routines have C linkage, so
 * their symbols are plainly DCT_II and DCT_II_into and any language with a C
 * foreign-function interface can call them.
 *
 * Thread safety: neither routine keeps any state; both are reentrant and may
 * run in any number of threads at once, on any blocks that no other thread
 * writes meanwhile. */
#ifndef DCT_II_H
#define DCT_II_H

#include "DCT-II-version.h" /* DCT_II_VERSION_MAJOR, _MINOR, _PATCH and DCT_II_VERSION */

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#endif

/* The routines are the shared library's only exported symbols. */
#if defined(__GNUC__) || defined(__clang__)
#define DCT_II_API __attribute__((visibility("default")))
#else
#define DCT_II_API
#endif

/* Status codes of DCT_II_into and DCT_II_exact. */
#define DCT_II_OK 0            /* the coefficients were written */
#define DCT_II_ERROR_COUNT 1   /* count is negative */
#define DCT_II_ERROR_NULL 2    /* samples or coefficients is null while count > 0 */
#define DCT_II_ERROR_OVERLAP 3 /* the two blocks share memory */
/* DCT_II_exact only: its working memory could not be had. */
#define DCT_II_ERROR_MEMORY 4
/* Reserved: once "a coefficient too close to a rounding boundary to
 * decide". DCT_II_exact no longer returns it: a coefficient on a boundary is
 * rational and found exactly, and any other is decided by enough precision. */
#define DCT_II_ERROR_UNDECIDED 5

/* Writes X[0] .. X[count-1] into `coefficients`, a caller's block of `count`
 * doubles, from the `count` doubles at `samples`, which are only read. The bits
 * are those of DCT_II.
 *
 * Never allocates, prints or ends the process. Returns DCT_II_OK, or one of the
 * error codes above without touching either block. A count of 0 succeeds and
 * writes nothing, whatever the pointers. The two blocks must not overlap:
 * coefficient k is written while later coefficients still read every sample,
 * so a shared block would give wrong results; it is refused instead. */
DCT_II_API int DCT_II_into(int32_t count, const double *samples, double *coefficients);

/* Returns a new heap block of exactly `count` doubles holding X[0] .. X[count-1].
 * The caller owns the block and releases it with the C library's free().
 *
 * `samples` must point to `count` doubles; they are only read. Neither argument
 * is validated. The routine never returns null: when the block cannot be
 * allocated (for a negative count, or one whose block does not fit the address
 * space, too) it prints "Error! Memory allocation failure!\nExit code 1.\n" on
 * standard output and ends the process with status 1. Code that must not end
 * its process calls DCT_II_into instead. */
DCT_II_API double *DCT_II(int32_t count, const double *samples);

/* Writes the correctly rounded coefficients into the caller's block: X[k] is
 * the exact value of the sum above, with the given doubles taken as exact and
 * pi and the cosines exact, rounded once to the nearest double, ties to even.
 * Overflow and underflow round as IEEE 754 says (a value beyond the largest
 * double becomes an infinity, a tiny one its subnormal); the sum's own
 * intermediate values never overflow. An exact zero is +0.0. An infinite
 * sample gives an infinity of its sign times its weight's, or NaN where its
 * weight is exactly zero (k (2j + 1) an odd multiple of N) or infinities of
 * both signs meet; any NaN sample makes every coefficient NaN.
 *
 * No C-library cosine is used: the bits are the same on every machine.
 * Takes the arguments of DCT_II_into and returns its codes, and also
 * DCT_II_ERROR_MEMORY, in which case the block is left untouched. Never
 * prints or ends the process, except that MPFR's small temporaries come from
 * GMP's allocator, which ends the process if the machine has no memory left
 * at all. Thread-safe; it leaves the calling thread's MPFR state (exponent
 * range, flags, caches) as it found it. The cost grows as count log(count)
 * for every table; the first call for a size also makes that size's tables
 * (kept, within a bounded cache, for later calls). */
DCT_II_API int DCT_II_exact(int32_t count, const double *samples, double *coefficients);

/* The family of DCT_II_transform: the kind, the type, the normalisation and
 * the direction, each one of these values. */
#define DCT_II_COSINE 0        /* a DCT */
#define DCT_II_SINE 1          /* a DST */
#define DCT_II_NORM_BACKWARD 0 /* unnormalised, as FFTW's REDFTxx and RODFTxx */
#define DCT_II_NORM_ORTHO 1    /* the orthogonal matrices */
#define DCT_II_NORM_FORWARD 2  /* divided by the logical size */
/* One factor 1 / sqrt(logical size) on every output, without the end factors
 * that make types I, II and III orthogonal. */
#define DCT_II_NORM_ORTHO_UNIFORM 3
#define DCT_II_FORWARD 0
#define DCT_II_INVERSE 1
/* DCT_II_transform only. */
#define DCT_II_ERROR_ARGUMENT 6 /* kind, type, norm or direction is none of the above */
#define DCT_II_ERROR_SIZE 7     /* the type cannot take count samples (a DCT-I of one) */

/* Writes y[0] .. y[count-1], correctly rounded, for the transform that kind,
 * type (1 to 4), norm and direction name; x = samples. With c(a) = cos(pi a),
 * s(a) = sin(pi a), sums over j = 0 .. N-1 unless noted, and N = count:
 *
 *   DCT-I   y[k] = x[0] + (-1)^k x[N-1] + 2 sum_{j=1}^{N-2} x[j] c(jk / (N-1))
 *   DCT-II  y[k] = 2 sum x[j] c((2j+1) k / 2N)
 *   DCT-III y[k] = x[0] + 2 sum_{j=1}^{N-1} x[j] c(j (2k+1) / 2N)
 *   DCT-IV  y[k] = 2 sum x[j] c((2j+1)(2k+1) / 4N)
 *   DST-I   y[k] = 2 sum x[j] s((j+1)(k+1) / (N+1))
 *   DST-II  y[k] = 2 sum x[j] s((2j+1)(k+1) / 2N)
 *   DST-III y[k] = (-1)^k x[N-1] + 2 sum_{j=0}^{N-2} x[j] s((j+1)(2k+1) / 2N)
 *   DST-IV  y[k] = 2 sum x[j] s((2j+1)(2k+1) / 4N)
 *
 * These are FFTW's REDFT00, 10, 01, 11 and RODFT00, 10, 01, 11, and SciPy's
 * norm=None. The logical size is 2(N-1) for DCT-I, 2(N+1) for DST-I and 2N
 * for the others. DCT_II_NORM_FORWARD divides by it. DCT_II_NORM_ORTHO gives
 * the orthogonal matrix: it divides by its square root and, for DCT-I, also
 * multiplies x[0] and x[N-1] by sqrt 2 and divides y[0] and y[N-1] by
 * sqrt 2; for DCT-II divides y[0] by sqrt 2; for DCT-III multiplies x[0] by
 * sqrt 2; for DST-II divides y[N-1] by sqrt 2; for DST-III multiplies x[N-1]
 * by sqrt 2 (DST-I and types IV need no end factor). DCT_II_NORM_ORTHO_UNIFORM
 * divides by the square root alone.
 *
 * DCT_II_INVERSE gives the inverse of the forward transform of that kind,
 * type and norm: type I and IV are their own inverses' type, II and III each
 * other's; the inverse of backward divides by the logical size, the inverse
 * of forward does not, and ortho's inverse is its transpose (the ortho
 * transform of the inverse type), as SciPy's idct and idst.
 *
 * Every y[k] is the exact value of the whole expression (factors and square
 * roots included) rounded once, with the rules of DCT_II_exact. Returns
 * DCT_II_ERROR_ARGUMENT for an unknown kind, type, norm or direction, then
 * the statuses of DCT_II_exact, then DCT_II_ERROR_SIZE for a DCT-I of one
 * sample; a count of 0 succeeds and writes nothing. On any error the block is
 * untouched. Thread-safe, and the calling thread's MPFR state is left alone. */
DCT_II_API int DCT_II_transform(int kind, int type, int norm, int direction, int32_t count,
                                const double *samples, double *results);

#ifdef __cplusplus
}
#endif

#endif /* DCT_II_H */
