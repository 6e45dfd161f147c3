// SPDX-License-Identifier: MIT
// The fast transform: each sum of shape.h on fixed-point samples in
// O(N log N), with a rigorous bound on every output's error (the argument is
// at the head of transform.cpp), and the direct sum that small tables and
// small groups of samples use instead.
#ifndef DCT_II_ENGINE_TRANSFORM_H
#define DCT_II_ENGINE_TRANSFORM_H

#include <cstddef>
#include <cstdint>

#include "engine/kernels.h"
#include "engine/shape.h"

namespace dct_ii_engine {

// Everything a plan size C needs, made once (see tables.h for the cache):
// the DFT of C points, and the weights of every sum of shape.h with that C.
// Bluestein's DFT serves only inputs and outputs in a window of `span`
// indices, C of them or fewer (PlanSpan). Rader's serves the DCT-I and DST-I
// whose C is twice an odd prime p: its convolution has (p - 1)/2 points. The
// mirrored Bluestein's serves the other DCT-I and DST-I whose C is twice an
// odd m: its convolution has the (m + 1)/2 points of one half of the DFT of
// m, and a second kernel for the other half.
template <int L>
struct Plan {
    std::int64_t count = 0;      // C
    std::int64_t span = 0;       // C, or fewer for Bluestein's DFT
    int stages = 0;              // log2 of the FFT size M
    bool bluestein = false;      // Bluestein's DFT: M >= 2 span - 1
    bool rader = false;          // Rader's: M >= p - 2, C = 2p
    bool rader_sine = false;     // its kernel is the DST-I's
    bool mirrored = false;       // the mirrored Bluestein's: M >= 2 window - 1, C = 2m
    std::int64_t prime = 0;      // p
    std::int64_t generator = 0;  // g, a primitive root mod p
    std::int64_t inverse_generator = 0;
    Fixed<L> *quarter = nullptr;     // cos(pi m / 2C), m = 0 .. C
    Fixed<L> constants[4] = {};      // sqrt(2)/2, 1/sqrt(C), 1/sqrt(2C), 1/sqrt(4C)
    Complex<L> *twiddles = nullptr;  // exp(-2 pi i j / M), j < M/2
    // exp(i pi n^2 / C), n <= span (n < C); mirrored, exp(i pi n^2 / m), n <= (m - 1)/2
    Complex<L> *chirp = nullptr;
    Complex<L> *kernel = nullptr;         // 2^kernel_shift FFT(b, wrapped) / M, as twiddles
    Complex<L> *mirror_kernel = nullptr;  // the mirrored's second minus the first, same scale
    int kernel_shift = 0;
    double kernel_error = 0.0;    // on each element, in twiddle units
    double kernel_largest = 0.0;  // bound on each |element|, in twiddle units
    std::size_t bytes = 0;
};

// The window of the DFT that `shape` needs from its plan: all C points, but
// for a DCT-I, DST-I or DCT-IV whose C is not a power of two only its N
// samples and N outputs, which halves Bluestein's FFTs (transform.cpp).
std::int64_t PlanSpan(const Shape &shape);

// Makes the plan of `count` points for a window of `span` (PlanSpan): Rader's
// when count = 2p for a prime p >= 11 and the window is the DCT-I's (p + 1)
// or the DST-I's (p - 1), which also picks its kernel; the mirrored
// Bluestein's for the same windows of another count = 2m, m odd and at least
// 5; null when memory cannot be had.
template <int L>
Plan<L> *MakePlan(std::int64_t count, std::int64_t span);
template <int L>
void FreePlan(void *plan);

// The outputs of one group of samples, each R[k] times 2^exponent, within
// bound[k] (or within the single bound `uniform_bound` when bound is null)
// times 2^exponent of the exact sum of those samples.
template <int L>
struct BandResult {
    Fixed<L> *value = nullptr;
    double *bound = nullptr;
    double uniform_bound = 0.0;
    int exponent = 0;
};

// The real products one call's convolution costs (Bluestein's, Rader's or
// the mirrored Bluestein's): two FFTs of M points, 2 M log2 M products each,
// the kernel's 4 M, and Bluestein's two chirps of 4 a point; 0 for a plan
// without one. The mirrored one's two kernels and its pass over the
// samples weigh 16 M, its chirps as Bluestein's: so measured, its
// convolution and the direct sum cross near N = 46 (DCT-I) and 40 (DST-I).
template <int L>
std::int64_t ConvolutionWork(const Plan<L> &plan) {
    if (!plan.bluestein && !plan.rader && !plan.mirrored) return 0;
    const std::int64_t size = std::int64_t{1} << plan.stages;
    const std::int64_t chirps = plan.bluestein || plan.mirrored ? 8 * plan.span : 0;
    return 4 * size * plan.stages + (plan.mirrored ? 16 : 4) * size + chirps;
}

// Whether the direct sum serves a group of `members` samples of a table of
// `count`: a table or a group of 4 or fewer, or where its products, four
// times members x outputs (each with its angle to find), cost less than the
// plan's convolution (`convolution_work`, 0 for none). The DCT-I's and
// DST-I's sums are `mirrored`: one pass gives y[k] and y[N-1-k].
bool UsesDirectSum(std::int64_t count, std::int64_t members, bool mirrored,
                   std::int64_t convolution_work);
template <int L>
bool UsesDirectSum(const Plan<L> &plan, const Shape &shape, const std::int64_t members) {
    return UsesDirectSum(shape.count, members, Mirrored(shape), ConvolutionWork(plan));
}

// The bits by which the direct sum of `members` samples holds them below
// 2^(64L-7): at most 8 2^bits terms of weight 2 or less (sqrt(2) included)
// then sum to below 2^(64L-3).
int DirectSumHeadroom(std::int64_t members);

// The sum `shape` of the samples x[j] for the j in `members` (all others
// zero), where x[j] = significand[j] 2^power[j] exactly, |significand| <
// 2^53, and every |x[j]| < 2^top; `plan` is that of shape.plan_count.
// Writes result.value[k] for k in [0, N) and its bound; false when memory
// cannot be had.
template <int L>
bool TransformBand(const Plan<L> &plan, const Shape &shape, const std::int64_t *significand,
                   const int *power, const std::int32_t *members, std::int64_t member_count,
                   int top, BandResult<L> &result);

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_TRANSFORM_H
