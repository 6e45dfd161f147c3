// SPDX-License-Identifier: MIT
// DCT-II: prints the unnormalised type-II discrete cosine transform of a fixed
// table of eight samples, computed directly from the defining sum
//
//   X[k] = 2 * sum_{j=0}^{N-1} x[j] * cos(pi * k * (2j + 1) / (2N)),  k = 0 .. N-1
//
// in IEEE-754 double precision, one line per coefficient. The routine is also
// a library: DCT_II returns a new block, DCT_II_into fills the caller's.
//
// Every coefficient is meant to be reproducible to the last bit whatever
// compiler or optimisation level builds this file. That rests on four things:
//   * a fixed operation order, each step rounded on its own (see SumDirectly);
//   * no contraction of a multiply and an add into a fused multiply-add, and
//     no fast-math: the build passes -ffp-contract=off -fno-fast-math;
//   * the cosine always comes from the C library at run time, never from the
//     compiler's constant folder, which may round differently: the build
//     passes -fno-builtin-cos;
//   * subnormal numbers are not flushed to zero: the program is linked with
//     -fno-fast-math, so a user's -ffast-math cannot pull in the start-up code
//     that sets flush-to-zero for the whole process.
//
// Exit status: 0 success, 1 the coefficient block could not be allocated,
// 2 the sample table holds fewer than two values, 3 the report could not be
// written to standard output in full.
#include "DCT-II.h"
#include "DCT-II-arguments.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

static_assert(std::numeric_limits<double>::is_iec559, "needs IEEE-754 double precision");
#if FLT_EVAL_METHOD != 0
#error "excess precision (x87) would change the rounding: on 32-bit x86 use -msse2 -mfpmath=sse"
#endif

namespace {

// The double nearest to pi.
constexpr double kPi = 3.141592653589793;

// 2N and 2j + 1 are formed in 64-bit integers: exact and free of overflow for
// every 32-bit count and index, and each converts to double exactly, so the
// result equals that of 32-bit arithmetic wherever the latter fits.
constexpr std::int64_t TwiceCount(const std::int32_t count) {
    return 2 * static_cast<std::int64_t>(count);
}
constexpr std::int64_t OddIndex(const std::int32_t j) {
    return 2 * static_cast<std::int64_t>(j) + 1;
}

// Evaluated by the compiler, for which a signed overflow is an error rather than
// undefined behaviour: these fail to build if either helper overflows at the
// largest 32-bit value.
static_assert(TwiceCount(INT32_MAX) == INT64_C(4294967294), "2N overflows");
static_assert(OddIndex(INT32_MAX) == INT64_C(4294967295), "2j + 1 overflows");

// The direct sum, into a block of `count` doubles that shares no memory with
// the samples.
void SumDirectly(const std::int32_t count, const double *const samples,
                 double *const coefficients) {
    const auto twice_count = static_cast<double>(TwiceCount(count));
    for (std::int32_t k = 0; k < count; ++k) {
        const double k_pi = static_cast<double>(k) * kPi;
        double sum = +0.0;
        for (std::int32_t j = 0; j < count; ++j) {
            const auto odd = static_cast<double>(OddIndex(j));
            // ((2j + 1) * (k * pi)) / (2N), each step rounded separately.
            const double angle = (odd * k_pi) / twice_count;
            // The product is rounded before the addition (no fused multiply-add).
            sum = std::cos(angle) * samples[j] + sum;
        }
        coefficients[k] = 2.0 * sum;
    }
}

// Whether two blocks of `count` doubles share a byte. The distance between the
// addresses is taken in unsigned arithmetic, so nothing can overflow.
bool BlocksOverlap(const double *const a, const double *const b, const std::int32_t count) {
    const auto first = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(a));
    const auto second = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(b));
    const std::uint64_t distance = first > second ? first - second : second - first;
    return distance < static_cast<std::uint64_t>(count) * sizeof(double);
}

}  // namespace

int dct_ii_internal::ArgumentStatus(const std::int32_t count, const double *const samples,
                                    const double *const coefficients) {
    if (count < 0) return DCT_II_ERROR_COUNT;
    if (count == 0) return DCT_II_OK;
    if (samples == nullptr || coefficients == nullptr) return DCT_II_ERROR_NULL;
    if (BlocksOverlap(samples, coefficients, count)) return DCT_II_ERROR_OVERLAP;
    return DCT_II_OK;
}

// C linkage comes from the declarations in DCT-II.h.
int DCT_II_into(const std::int32_t count, const double *const samples, double *const coefficients) {
    const int status = dct_ii_internal::ArgumentStatus(count, samples, coefficients);
    if (status == DCT_II_OK && count > 0) SumDirectly(count, samples, coefficients);
    return status;
}

double *DCT_II(const std::int32_t count, const double *const samples) {
    // The byte size is formed in 64 bits so that it cannot overflow. A negative
    // size, or one that size_t cannot hold (from 2^29 doubles on where size_t
    // has 32 bits), is a request no heap can serve: it fails like any other.
    const std::int64_t byte_count = static_cast<std::int64_t>(count) * 8;
    double *coefficients = nullptr;
    if (byte_count >= 0 && static_cast<std::uint64_t>(byte_count) <= SIZE_MAX) {
        coefficients = static_cast<double *>(std::malloc(static_cast<std::size_t>(byte_count)));
    }
    if (coefficients == nullptr) {
        std::puts("Error! Memory allocation failure!\nExit code 1.");
        std::exit(1);
    }
    SumDirectly(count, samples, coefficients);
    return coefficients;
}

#ifndef DCT_II_NO_MAIN

// The sample table is fixed when the program is built. The test suite builds
// extra copies of the program with other tables to reach the size check; the
// program itself always uses the eight samples below.
#ifndef DCT_II_SAMPLE_TABLE
#define DCT_II_SAMPLE_TABLE 0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0
#endif

int main() {
    static const double samples[] = {DCT_II_SAMPLE_TABLE};
    const auto count = static_cast<std::int32_t>(sizeof samples / sizeof samples[0]);

    if (count <= 1) {
        std::puts("Error! DCT-II needs at least a two value array!\nExit code 2.");
        std::exit(2);
    }

    double *coefficients = DCT_II(count, samples);
    for (std::int32_t i = 0; i < count; ++i) {
        std::printf("Results[%d] = %f.\n", static_cast<int>(i), coefficients[i]);
    }
    std::free(coefficients);
    coefficients = nullptr;

    // A report that did not reach its destination in full (a full device, a
    // closed or failing standard output) must not end with status 0. Standard
    // output is the stream that failed, so nothing more is written.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return 3;
    }
    return 0;
}

#endif  // DCT_II_NO_MAIN
