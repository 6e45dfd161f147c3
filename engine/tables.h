// SPDX-License-Identifier: MIT
// Cosine and twiddle tables of the engine, at L limbs, and the cache that
// keeps them between calls.
//
// Error argument. Each entry is cos or sin of an angle a = pi m / D, computed
// by MPFR at 64L + 16 bits: the angle is pi rounded, times m, over D, three
// relative roundings of 2^-(64L+16) each, so |a~ - a| <= 3.01 2^-(64L+16) a
// <= 2^-(64L+12) for a <= pi/2; sin and cos are 1-Lipschitz and MPFR rounds
// them once more by 2^-(64L+16). The value is then rounded to the nearest
// multiple of 2^-(64L-2), half a unit. So every real entry is within
// 0.51 2^-(64L-2) of the exact value, every complex one within 0.73 of that
// in modulus: kTwiddleError = one unit bounds both. Entries that are exactly
// 0 or +-1 (m = 0, m = D/2) are set exactly, and the folds by symmetry
// (cos(pi - a) = -cos a and the like) are exact.
//
// MPFR runs on a thread of its own: MPFR keeps its exponent range, flags,
// precision defaults and constant caches per thread, so the caller's thread
// finds all of them as it left them, and the helper thread frees its caches
// before it ends.
#ifndef DCT_II_ENGINE_TABLES_H
#define DCT_II_ENGINE_TABLES_H

#include <cstddef>
#include <cstdint>

#include "engine/kernels.h"

namespace dct_ii_engine {

// Bound on |held - exact| of a table entry, in units of 2^-(64L-2).
constexpr double kTwiddleError = 1.0;

// Runs job(context) on a new thread and waits for it; false when no thread
// could be had.
bool RunOnOwnThread(void (*job)(void *), void *context);

// Q[m] = cos(pi m / (2N)), m = 0 .. N, held as twiddles of L limbs, and the
// constants of the orthonormal scalings: sqrt(2)/2, then 1/sqrt(R) for R =
// N, 2N and 4N (kConstants of them).
// W[j] = exp(-2 pi i j / M), j = 0 .. M/2 - 1, M a power of two.
// Both false when memory (or the helper thread) cannot be had.
template <int L>
bool BuildQuarterCosines(std::int64_t count, Fixed<L> *quarter, Fixed<L> *constants);
constexpr int kConstants = 4;
template <int L>
bool BuildFftTwiddles(std::int64_t size, Complex<L> *twiddles);

// A process-wide cache of per-size tables, thread-safe and bounded: at most
// kCacheEntries entries and kCacheBytes bytes that no call is using. Entries
// are made by the caller (outside the lock) and handed over.
constexpr std::size_t kCacheEntries = 24;
constexpr std::size_t kCacheBytes = std::size_t{256} << 20;

struct CacheKey {
    std::int64_t count;
    std::int64_t span;  // of the plan's DFT (transform.h)
    int limbs;
};
using Deleter = void (*)(void *);
// The entry for `key`, marked in use, or null when there is none.
void *CacheAcquire(CacheKey key);
// Hands `entry` to the cache, marked in use; returns the entry that the
// cache now holds for `key` (another thread's, when it was quicker, in
// which case `entry` has been deleted).
void *CacheInsert(CacheKey key, void *entry, std::size_t bytes, Deleter deleter);
void CacheRelease(CacheKey key);

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_TABLES_H
