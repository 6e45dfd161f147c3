// SPDX-License-Identifier: MIT
// DCT_II_exact as a host sees it: its MPFR state left alone, its tables shared
// by threads, and families of tables whose coefficients are known exactly
// (exact zeros by symmetry, sums that are plain multiples of the samples) at
// sizes where only the fast transform and the exact tests can answer quickly.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/decide.h"
#include "engine/exact.h"
#include "engine/last_resort.h"
#include "engine/shape.h"
#include "engine/tables.h"
#include "engine/transform.h"
#include "program_runner.h"
#include "test_support.h"

namespace dct_ii_test {
namespace {

std::vector<double> Exact(const std::vector<double> &x) {
    std::vector<double> out(x.size(), -1.0);
    EXPECT_EQ(DCT_II_exact(static_cast<std::int32_t>(x.size()), x.data(), out.data()), DCT_II_OK);
    return out;
}

// A host that emulates IEEE doubles with MPFR, with flags raised and pi cached.
TEST(EngineHostTest, LeavesTheCallersMpfrStateAlone) {
    const mpfr_exp_t old_emin = mpfr_get_emin(), old_emax = mpfr_get_emax();
    ASSERT_TRUE(mpfr_set_emin(-1073) == 0 && mpfr_set_emax(1024) == 0);
    mpfr_t pi;
    mpfr_init2(pi, 200);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_clear_flags();
    mpfr_set_inexflag();
    mpfr_set_underflow();
    const mpfr_flags_t flags = mpfr_flags_save();
    // {2^-1074, 0}: X[0] = 2^-1073, X[1] = 2 cos(pi/4) 2^-1074 = 1.414... 2^-1074,
    // which rounds to 2^-1074, the nearest multiple of 2^-1074.
    const std::vector<double> tiny = Exact({0x1p-1074, 0.0});
    EXPECT_EQ(Bits(tiny[0]), Bits(0x1p-1073));
    EXPECT_EQ(Bits(tiny[1]), Bits(0x1p-1074));
    // Sums that pass DBL_MAX on the way and end at 2: X[0] = 2.
    const std::vector<double> large = Exact({DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, 1.0});
    EXPECT_EQ(large[0], 2.0);
    EXPECT_EQ(mpfr_get_emin(), -1073);
    EXPECT_EQ(mpfr_get_emax(), 1024);
    EXPECT_EQ(mpfr_flags_save(), flags);
    // pi still cached: the same value, and the caller's pi is untouched.
    mpfr_t again;
    mpfr_init2(again, 200);
    mpfr_const_pi(again, MPFR_RNDN);
    EXPECT_TRUE(mpfr_equal_p(pi, again));
    mpfr_clear(again);
    mpfr_clear(pi);
    mpfr_set_emin(old_emin);
    mpfr_set_emax(old_emax);
    mpfr_clear_flags();
}

// Facts that hold exactly: a constant c gives X[0] = 2Nc and +0 elsewhere; a
// symmetric table x[j] = x[N-1-j] gives +0 at every odd k; x[j] = j (a ramp)
// gives +0 at every even k > 0; an impulse at 0 gives X[k] = 2 cos(pi k / 2N),
// so X[N-k] = 2 sin(pi k / 2N) and its square plus X[k]'s is near 4.
struct Family {
    const char *name;
    std::size_t n;
};

class EngineFamilyTest : public ::testing::TestWithParam<Family> {};

TEST_P(EngineFamilyTest, GivesTheExactZerosAndValues) {
    const std::size_t n = GetParam().n;
    const std::string name = GetParam().name;
    if (RunsThroughEmulator() && n > 4096)
        GTEST_SKIP() << "N = " << n << " is left to the native run";
    std::vector<double> x(n);
    std::mt19937_64 random(n);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    if (name == "constant") {
        for (auto &v : x) v = 0.75;
        const std::vector<double> X = Exact(x);
        EXPECT_EQ(X[0], 1.5 * static_cast<double>(n));  // exact: 1.5 N < 2^53
        for (std::size_t k = 1; k < n; ++k) ASSERT_EQ(Bits(X[k]), Bits(+0.0)) << "X[" << k << "]";
    } else if (name == "symmetric") {
        for (std::size_t j = 0; j < (n + 1) / 2; ++j) x[j] = x[n - 1 - j] = uniform(random);
        const std::vector<double> X = Exact(x);
        for (std::size_t k = 1; k < n; k += 2)
            ASSERT_EQ(Bits(X[k]), Bits(+0.0)) << "X[" << k << "]";
        for (std::size_t k = 0; k < n; k += 2) ASSERT_NE(X[k], 0.0) << "X[" << k << "]";
    } else if (name == "ramp") {
        for (std::size_t j = 0; j < n; ++j) x[j] = static_cast<double>(j);
        const std::vector<double> X = Exact(x);
        EXPECT_EQ(X[0], static_cast<double>(n) * static_cast<double>(n - 1));
        for (std::size_t k = 2; k < n; k += 2)
            ASSERT_EQ(Bits(X[k]), Bits(+0.0)) << "X[" << k << "]";
        for (std::size_t k = 1; k < n; k += 2) ASSERT_LT(X[k], 0.0) << "X[" << k << "]";
    } else {  // impulse, and the same impulse beside samples 2^-1000 smaller
        x[0] = 1.0;
        if (name == "impulse over tiny") {
            for (std::size_t j = 1; j < n; ++j) x[j] = std::ldexp(uniform(random), -1000);
        }
        const std::vector<double> X = Exact(x);
        EXPECT_EQ(X[0], 2.0);
        // 2 cos(pi k / 2N) from MPFR at 300 bits, rounded once.
        mpfr_t angle, cosine;
        mpfr_inits2(300, angle, cosine, static_cast<mpfr_ptr>(nullptr));
        for (std::size_t k = 1; k < n; ++k) {
            mpfr_const_pi(angle, MPFR_RNDN);
            mpfr_mul_ui(angle, angle, static_cast<unsigned long>(k), MPFR_RNDN);
            mpfr_div_ui(angle, angle, static_cast<unsigned long>(2 * n), MPFR_RNDN);
            mpfr_cos(cosine, angle, MPFR_RNDN);
            const double expected = 2.0 * mpfr_get_d(cosine, MPFR_RNDN);
            ASSERT_EQ(Bits(X[k]), Bits(expected)) << "X[" << k << "]";
        }
        mpfr_clears(angle, cosine, static_cast<mpfr_ptr>(nullptr));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EngineFamilyTest,
                         ::testing::Values(Family{"constant", 1021}, Family{"constant", 15015},
                                           Family{"constant", 65536}, Family{"constant", 1155},
                                           Family{"symmetric", 105}, Family{"symmetric", 4093},
                                           Family{"symmetric", 4096}, Family{"ramp", 1021},
                                           Family{"ramp", 65521}, Family{"impulse", 4093},
                                           Family{"impulse over tiny", 1024}),
                         [](const ::testing::TestParamInfo<Family> &info) {
                             std::string name =
                                 std::string(info.param.name) + "_" + std::to_string(info.param.n);
                             for (auto &c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

// Many threads at many sizes share the table cache; each must get the bits a
// lone call gives.
TEST(EngineThreadTest, ManyThreadsShareTheTables) {
    const std::vector<std::size_t> sizes = {8, 33, 64, 100, 257, 1024, 1021, 3000};
    std::vector<std::vector<double>> tables, expected;
    for (const std::size_t n : sizes) {
        std::vector<double> x(n);
        std::mt19937_64 random(n);
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        for (auto &v : x) v = uniform(random);
        tables.push_back(x);
        expected.push_back(Exact(x));
    }
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round) {
                const std::size_t i = static_cast<std::size_t>(t + round) % sizes.size();
                std::vector<double> out(sizes[i]);
                DCT_II_exact(static_cast<std::int32_t>(sizes[i]), tables[i].data(), out.data());
                if (std::memcmp(out.data(), expected[i].data(), sizeof(double) * sizes[i]) != 0)
                    ++mismatches[t];
            }
        });
    }
    for (auto &thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// X[2] at N = 4 is 2 cos(pi/4) (x0 - x1 - x2 + x3), zero exactly when x3 =
// x1 + x2 - x0; the direct sum's floored products need not cancel, so only
// its bound sends the coefficient to the exact test.
TEST(EngineDirectSumTest, AZeroThroughAnIrrationalWeightIsExact) {
    // Multiples of 2^-27 below 2, so x3 is exact; for these the floors do not cancel.
    const double tables[][3] = {{0x1.5876p-6, 0x1.6751d5p-2, 0x1.d29d858p-1},
                                {0x1.e20cd8p-2, 0x1.30d84cp-4, 0x1.23c301p-1},
                                {0x1.453d068p-1, 0x1.6e6678p-4, 0x1.1cc37bp-1}};
    for (const auto &x : tables) {
        const std::vector<double> X = Exact({x[0], x[1], x[2], (x[1] + x[2]) - x[0]});
        EXPECT_EQ(Bits(X[2]), Bits(+0.0)) << x[0] << " " << x[1] << " " << x[2];
    }
}

#ifdef DCT_II_TESTS_SEE_THE_ENGINE
// The plan of a shape's transform, freed with its owner.
struct PlanDeleter {
    void operator()(dct_ii_engine::Plan<2> *plan) const { dct_ii_engine::FreePlan<2>(plan); }
};
using OwnedPlan = std::unique_ptr<dct_ii_engine::Plan<2>, PlanDeleter>;

OwnedPlan PlanOf(const dct_ii_engine::Shape &shape) {
    return OwnedPlan(dct_ii_engine::MakePlan<2>(shape.plan_count, dct_ii_engine::PlanSpan(shape)));
}

// `count` limbs of two's complement, little-endian, as a number; `out` holds
// 64 count + 1 bits or more.
void LimbsToMpfr(const dct_ii_engine::Limb *limbs, const int count, mpfr_t out) {
    mpfr_set_zero(out, 1);
    for (int i = count - 1; i >= 0; --i) {
        for (const int shift : {32, 0}) {
            mpfr_mul_2ui(out, out, 32, MPFR_RNDN);
            mpfr_add_ui(out, out, static_cast<unsigned long>((limbs[i] >> shift) & 0xffffffffu),
                        MPFR_RNDN);
        }
    }
    if ((limbs[count - 1] >> 63) != 0) {  // two's complement of 64 count bits
        mpfr_t wrap;
        mpfr_init2(wrap, 64 * count + 8);
        mpfr_set_ui_2exp(wrap, 1, static_cast<mpfr_uexp_t>(64 * count), MPFR_RNDN);
        mpfr_sub(out, out, wrap, MPFR_RNDN);
        mpfr_clear(wrap);
    }
}

void FixedToMpfr(const dct_ii_engine::Fixed<2> &v, mpfr_t out) { LimbsToMpfr(v.limb, 2, out); }
#endif

// The DCT-I, DST-I and DCT-IV are DFTs of 2(N -+ 1) and 2N points, but
// Bluestein's DFT needs them only at their N samples and N outputs: its FFT
// is the least power of two of at least 2N - 1 points, not 2C - 1, while the
// DCT-II needs the whole DFT.
TEST(EnginePlanTest, BluesteinsFftIsSizedToTheWindowASumNeeds) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    using dct_ii_engine::Sum;
    const auto least_power = [](const std::int64_t at_least) {
        int stages = 0;
        while ((std::int64_t{1} << stages) < at_least) ++stages;
        return stages;
    };
    struct Case {
        Sum sum;
        std::int64_t n, window;
    };
    // C = 28 and 2044 (DCT-I, DST-I: C/2 even), 1023 and 2046 (DCT-II,
    // DCT-IV).
    const Case cases[] = {{Sum::kCosineI, 15, 15},      {Sum::kCosineI, 1023, 1023},
                          {Sum::kSineI, 13, 13},        {Sum::kSineI, 1021, 1021},
                          {Sum::kCosineII, 1023, 1023}, {Sum::kCosineIV, 1023, 1023}};
    for (const Case &c : cases) {
        const dct_ii_engine::Shape shape = dct_ii_engine::MakeShape(c.sum, c.n);
        ASSERT_EQ(dct_ii_engine::PlanSpan(shape), c.window) << "N = " << c.n;
        const OwnedPlan plan = PlanOf(shape);
        ASSERT_NE(plan, nullptr);
        EXPECT_TRUE(plan->bluestein) << "N = " << c.n;
        EXPECT_EQ(plan->stages, least_power(2 * c.window - 1)) << "N = " << c.n;
    }
    // A power-of-two C needs no window: the DCT-I of 1025 is one FFT of 2048.
    const dct_ii_engine::Shape whole = dct_ii_engine::MakeShape(Sum::kCosineI, 1025);
    EXPECT_EQ(dct_ii_engine::PlanSpan(whole), 2048);
#endif
}

TEST(EnginePlanTest, RadersDftServesTwiceAPrime) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    using dct_ii_engine::Sum;
    // Rader's DFT of the prime p = C/2 convolves (p - 1)/2 points, an FFT of
    // at least p - 2: the DCT-I of 8192 (p = 8191) and the DST-I of 256 (p =
    // 257) take one FFT of N points, not Bluestein's 2N; the DCT-IV and the
    // DCT-II of the same C stay Bluestein's.
    struct RaderCase {
        Sum sum;
        std::int64_t n, fft;
        bool rader;
    };
    const RaderCase rader_cases[] = {
        {Sum::kCosineI, 8192, 8192, true},    {Sum::kSineI, 256, 256, true},
        {Sum::kCosineI, 12, 16, true},        {Sum::kSineI, 8190, 8192, true},
        {Sum::kCosineIV, 8191, 16384, false}, {Sum::kCosineII, 16382, 32768, false}};
    for (const RaderCase &c : rader_cases) {
        const dct_ii_engine::Shape shape = dct_ii_engine::MakeShape(c.sum, c.n);
        const OwnedPlan plan = PlanOf(shape);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->rader, c.rader) << "N = " << c.n;
        EXPECT_EQ(plan->bluestein, !c.rader) << "N = " << c.n;
        EXPECT_EQ(std::int64_t{1} << plan->stages, c.fft) << "N = " << c.n;
    }
#endif
}

TEST(EnginePlanTest, TheMirroredBluesteinServesTheOtherOddHalvesOfC) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    using dct_ii_engine::Sum;
    // A DCT-I or DST-I whose C/2 = m is odd, not prime, convolves one half of
    // its DFT of m: FFTs of N points at N = 2^k (m = 1023, 15, 1025), where
    // Bluestein's took 2N, and of 1024 for the DCT-I of 1000 (m = 999), where
    // Bluestein's took 2048. Rader's keeps its primes (m = 13); the smallest
    // m, 5, is served, 3 is not; the DCT-IV and DCT-II of the same C are not.
    struct MirroredCase {
        Sum sum;
        std::int64_t n, fft;
        bool mirrored;
    };
    const MirroredCase mirrored_cases[] = {
        {Sum::kCosineI, 1024, 1024, true},  {Sum::kCosineI, 16, 16, true},
        {Sum::kSineI, 1024, 1024, true},    {Sum::kSineI, 14, 16, true},
        {Sum::kCosineI, 1000, 1024, true},  {Sum::kCosineI, 6, 8, true},
        {Sum::kSineI, 4, 4, true},          {Sum::kCosineI, 4, 8, false},
        {Sum::kCosineI, 14, 16, false},     {Sum::kCosineIV, 1023, 2048, false},
        {Sum::kCosineII, 2046, 4096, false}};
    for (const MirroredCase &c : mirrored_cases) {
        const dct_ii_engine::Shape shape = dct_ii_engine::MakeShape(c.sum, c.n);
        const OwnedPlan plan = PlanOf(shape);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->mirrored, c.mirrored)
            << "sum " << static_cast<int>(c.sum) << ", N = " << c.n;
        EXPECT_EQ(plan->mirror_kernel != nullptr, c.mirrored) << "N = " << c.n;
        EXPECT_EQ(std::int64_t{1} << plan->stages, c.fft) << "N = " << c.n;
    }
#endif
}

// The mirrored Bluestein's kernels against their exact transforms, each
// element within the plan's kernel_error: the first, c[j] = exp(i pi j^2 /
// m) at j mod M for |j| within the window, and the second, +-c[j] (- for
// the DST-I) at j - 2 first, held as its difference from the first. The
// first is held exactly even, as the three products a pair of frequencies
// of its convolution need.
TEST(EnginePlanTest, TheMirroredKernelsLieWithinTheirBoundAndTheFirstIsEven) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    using dct_ii_engine::Sum;
    struct KernelCase {
        Sum sum;
        std::int64_t n;
    };
    const KernelCase cases[] = {
        {Sum::kCosineI, 64}, {Sum::kSineI, 64}, {Sum::kCosineI, 100}, {Sum::kSineI, 98}};
    mpfr_t angle, re, im, t, u, held_re, held_im;
    mpfr_inits2(320, angle, re, im, t, u, held_re, held_im, static_cast<mpfr_ptr>(nullptr));
    for (const KernelCase &c : cases) {
        const bool sine = c.sum == Sum::kSineI;
        const OwnedPlan plan = PlanOf(dct_ii_engine::MakeShape(c.sum, c.n));
        ASSERT_NE(plan, nullptr);
        ASSERT_TRUE(plan->mirrored) << "N = " << c.n;
        const std::int64_t m = plan->count / 2, first = sine ? 1 : 0, last = (m - 1) / 2;
        const std::int64_t size = std::int64_t{1} << plan->stages;
        // The time-domain kernels, as (cos, sin) of pi e / m, e = j^2 mod 2m.
        struct Entry {
            bool present = false;
            std::int64_t e = 0;
            bool negated = false;
        };
        std::vector<Entry> first_kernel(static_cast<std::size_t>(size)),
            second_kernel(static_cast<std::size_t>(size));
        for (std::int64_t j = 0; j <= 2 * last; ++j) {
            const std::int64_t e = j * j % (2 * m);
            if (j <= last - first) {
                first_kernel[static_cast<std::size_t>(j)] = {true, e, false};
                first_kernel[static_cast<std::size_t>((size - j) % size)] = {true, e, false};
            }
            if (j >= 2 * first)
                second_kernel[static_cast<std::size_t>(j - 2 * first)] = {true, e, sine};
        }
        for (std::int64_t f = 0; f < size; ++f) {
            for (const bool second : {false, true}) {
                const std::vector<Entry> &b = second ? second_kernel : first_kernel;
                // sum_j b[j] exp(-2 pi i f j / M) = sum exp(i pi (e / m - 2 f j / M)).
                mpfr_set_zero(re, 1);
                mpfr_set_zero(im, 1);
                for (std::int64_t j = 0; j < size; ++j) {
                    const Entry &entry = b[static_cast<std::size_t>(j)];
                    if (!entry.present) continue;
                    mpfr_set_si(angle, entry.e, MPFR_RNDN);
                    mpfr_div_si(angle, angle, static_cast<long>(m), MPFR_RNDN);
                    mpfr_set_si(t, static_cast<long>(2 * (f * j % size)), MPFR_RNDN);
                    mpfr_div_si(t, t, static_cast<long>(size), MPFR_RNDN);
                    mpfr_sub(angle, angle, t, MPFR_RNDN);
                    mpfr_const_pi(t, MPFR_RNDN);
                    mpfr_mul(angle, angle, t, MPFR_RNDN);
                    mpfr_sin_cos(u, t, angle, MPFR_RNDN);
                    if (entry.negated) {
                        mpfr_sub(re, re, t, MPFR_RNDN);
                        mpfr_sub(im, im, u, MPFR_RNDN);
                    } else {
                        mpfr_add(re, re, t, MPFR_RNDN);
                        mpfr_add(im, im, u, MPFR_RNDN);
                    }
                }
                // In the held units: 2^(kernel_shift + 64L - 2) / M.
                const long scale = plan->kernel_shift + 126 - plan->stages;
                mpfr_mul_2si(re, re, scale, MPFR_RNDN);
                mpfr_mul_2si(im, im, scale, MPFR_RNDN);
                const auto &k1 = plan->kernel[f];
                FixedToMpfr(k1.re, held_re);
                FixedToMpfr(k1.im, held_im);
                if (second) {
                    const auto &d = plan->mirror_kernel[f];
                    FixedToMpfr(d.re, t);
                    mpfr_add(held_re, held_re, t, MPFR_RNDN);
                    FixedToMpfr(d.im, t);
                    mpfr_add(held_im, held_im, t, MPFR_RNDN);
                }
                mpfr_sub(held_re, held_re, re, MPFR_RNDN);
                mpfr_sub(held_im, held_im, im, MPFR_RNDN);
                mpfr_hypot(t, held_re, held_im, MPFR_RNDN);
                EXPECT_LE(mpfr_get_d(t, MPFR_RNDU), plan->kernel_error)
                    << "N = " << c.n << (sine ? " DST-I" : " DCT-I") << ", f = " << f
                    << (second ? ", second kernel" : ", first kernel");
            }
            if (f > 0 && f < size / 2) {
                const auto &at = plan->kernel[f], &reflected = plan->kernel[size - f];
                EXPECT_EQ(std::memcmp(&at, &reflected, sizeof at), 0)
                    << "N = " << c.n << ", f = " << f << ": the first kernel is not even";
            }
        }
    }
    mpfr_clears(angle, re, im, t, u, held_re, held_im, static_cast<mpfr_ptr>(nullptr));
#endif
}

TEST(EnginePlanTest, DirectSumsServeWhereTheyCostLess) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    using dct_ii_engine::Sum;
    // The direct sum serves where its products cost less than the
    // convolution: the DCT-I of 16 and 22 and the DST-I of 20 (the mirrored
    // Bluestein's FFTs of 16 and 32 points) and the DCT-II of 20 (Bluestein's
    // of 64), not the DCT-I of 32 (Rader's FFTs of 32), the DST-I of 32 and
    // the DCT-I of 50 (the mirrored one's of 32 and 64) or the DCT-II of 48;
    // a band of 40 samples in a DCT-I of 209 (Bluestein's FFTs of 512), not
    // one of 60, and of 5 in a DCT-II of 1000; and never a power-of-two
    // FFT's band of more than 4.
    struct DirectCase {
        Sum sum;
        std::int64_t n, members;
        bool direct;
    };
    const DirectCase direct_cases[] = {
        {Sum::kCosineI, 8, 8, true},     {Sum::kCosineI, 16, 16, true},
        {Sum::kSineI, 20, 20, true},     {Sum::kCosineII, 20, 20, true},
        {Sum::kCosineI, 32, 32, false},  {Sum::kSineI, 32, 32, false},
        {Sum::kCosineII, 48, 48, false}, {Sum::kCosineII, 8, 8, false},
        {Sum::kCosineI, 22, 22, true},   {Sum::kCosineI, 50, 50, false},
        {Sum::kCosineI, 9, 9, false},    {Sum::kCosineI, 209, 40, true},
        {Sum::kCosineI, 209, 60, false}, {Sum::kCosineII, 1000, 5, true},
        {Sum::kCosineII, 1024, 5, false}};
    for (const DirectCase &c : direct_cases) {
        const dct_ii_engine::Shape shape = dct_ii_engine::MakeShape(c.sum, c.n);
        const OwnedPlan plan = PlanOf(shape);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(dct_ii_engine::UsesDirectSum(*plan, shape, c.members), c.direct)
            << "sum " << static_cast<int>(c.sum) << ", N = " << c.n << ", " << c.members
            << " samples";
    }
#endif
}

#ifdef DCT_II_TESTS_SEE_THE_ENGINE
// The value of a fixed-point number in limb units, exactly, 32 bits at a
// time (an unsigned long may have only 32).

// The exact sum of shape.h's table at k, from its definitions, at 600 bits.
void ExactSum(const dct_ii_engine::Shape &shape, const std::vector<double> &x, const long k,
              mpfr_t sum) {
    using dct_ii_engine::Sum;
    const long n = static_cast<long>(x.size());
    mpfr_t pi, angle, term;
    mpfr_inits2(600, pi, angle, term, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_set_zero(sum, 1);
    for (long j = 0; j < n; ++j) {
        long numerator = 0, denominator = 1;  // the angle over pi
        bool end = false;                     // a weight of 1 (sqrt(2) when rooted), not 2
        switch (shape.sum) {
            case Sum::kCosineI:
                numerator = j * k, denominator = n - 1, end = j == 0 || j == n - 1;
                break;
            case Sum::kCosineII:
                numerator = (2 * j + 1) * k, denominator = 2 * n;
                break;
            case Sum::kCosineIII:
                numerator = j * (2 * k + 1), denominator = 2 * n, end = j == 0;
                break;
            case Sum::kCosineIV:
                numerator = (2 * j + 1) * (2 * k + 1), denominator = 4 * n;
                break;
            case Sum::kSineI:
                numerator = (j + 1) * (k + 1), denominator = n + 1;
                break;
        }
        mpfr_mul_si(angle, pi, numerator, MPFR_RNDN);
        mpfr_div_si(angle, angle, denominator, MPFR_RNDN);
        if (shape.sine) {
            mpfr_sin(term, angle, MPFR_RNDN);
        } else {
            mpfr_cos(term, angle, MPFR_RNDN);
        }
        mpfr_mul_d(term, term, x[static_cast<std::size_t>(j)], MPFR_RNDN);
        if (!end) {
            mpfr_mul_2ui(term, term, 1, MPFR_RNDN);
        } else if (shape.rooted) {
            mpfr_sqrt_ui(angle, 2, MPFR_RNDN);
            mpfr_mul(term, term, angle, MPFR_RNDN);
        }
        mpfr_add(sum, sum, term, MPFR_RNDN);
    }
    mpfr_clears(pi, angle, term, static_cast<mpfr_ptr>(nullptr));
}
#endif

// Each path of the fast transform promises that its every output lies
// within its bound of the exact sum: the radix-2 FFT, Bluestein's, the
// folded DCT-I, DST-I and DCT-IV, the halved DCT-IV, Rader's and the
// mirrored Bluestein's DCT-I and DST-I, the orthonormal weights and the
// direct sum, on samples of which
// some lose bits to the fixed point. Checked against the sums from their
// definitions. Rader's and the mirrored DCT-I also on tables whose
// interior is zero or far below their ends, where z[0] and the rest meet at
// unlike scales.
TEST(EngineBoundTest, EveryPathsOutputsLieWithinTheirBound) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    using dct_ii_engine::Sum;
    struct Case {
        Sum sum;
        std::int64_t n;
        bool rooted;
        double interior = 1.0;  // the scale of every sample but the ends
    };
    const Case cases[] = {{Sum::kCosineII, 64, false},
                          {Sum::kCosineII, 45, false},
                          {Sum::kCosineII, 4, false},
                          {Sum::kCosineIII, 64, false},
                          {Sum::kCosineIII, 45, true},
                          {Sum::kCosineIII, 32, true},
                          {Sum::kCosineIV, 64, false},
                          {Sum::kCosineIV, 45, false},
                          {Sum::kCosineIV, 3, false},
                          {Sum::kCosineI, 33, false},
                          {Sum::kCosineI, 64, false},
                          {Sum::kCosineI, 64, true},
                          {Sum::kCosineI, 33, true},
                          {Sum::kCosineI, 6, true},
                          {Sum::kSineI, 31, false},
                          {Sum::kSineI, 64, false},
                          {Sum::kSineI, 7, false},
                          // Rader's: p = 13, 19, 31, 127 (DCT-I) and 29, 17, 31, 257 (DST-I).
                          {Sum::kCosineI, 14, false},
                          {Sum::kCosineI, 20, false},
                          {Sum::kCosineI, 32, false},
                          {Sum::kCosineI, 32, true},
                          {Sum::kCosineI, 128, false},
                          {Sum::kCosineI, 128, true, 0.0},
                          {Sum::kCosineI, 32, false, 0x1p-60},
                          {Sum::kCosineI, 32, true, 0x1p-30},
                          {Sum::kSineI, 28, false},
                          {Sum::kSineI, 16, false},
                          {Sum::kSineI, 30, false},
                          {Sum::kSineI, 256, false},
                          // Bluestein's folded DCT-I and DST-I where C/2 = 60 and 62 is even.
                          {Sum::kCosineI, 61, false},
                          {Sum::kCosineI, 61, true},
                          {Sum::kSineI, 61, false},
                          // The mirrored Bluestein's: m = 63, 99, 255 (DCT-I) and 65, 99, 129
                          // (DST-I); ends alone, and far above the interior.
                          {Sum::kCosineI, 100, false},
                          {Sum::kCosineI, 100, true},
                          {Sum::kCosineI, 256, true},
                          {Sum::kCosineI, 64, false, 0.0},
                          {Sum::kCosineI, 64, true, 0x1p-60},
                          {Sum::kSineI, 98, false},
                          {Sum::kSineI, 128, false},
                          // Direct sums of more than 8 samples, held lower (DirectSumHeadroom).
                          {Sum::kCosineI, 16, false},
                          {Sum::kCosineI, 16, true},
                          {Sum::kSineI, 24, false},
                          {Sum::kCosineII, 20, false},
                          {Sum::kCosineIII, 12, true},
                          {Sum::kCosineIV, 12, false}};
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    mpfr_t exact, computed, difference, allowed;
    mpfr_inits2(600, exact, computed, difference, allowed, static_cast<mpfr_ptr>(nullptr));
    for (const Case &c : cases) {
        dct_ii_engine::Shape shape = dct_ii_engine::MakeShape(c.sum, c.n);
        shape.rooted = c.rooted;
        const auto count = static_cast<std::size_t>(c.n);
        // Samples below 1 (top = 0); every third one below 2^-90, whose low
        // bits the fixed point's 2^-121 cannot hold.
        std::vector<double> x(count);
        std::vector<std::int64_t> significand(count);
        std::vector<int> power(count);
        std::vector<std::int32_t> members(count);
        for (std::size_t j = 0; j < count; ++j) {
            const bool end = j == 0 || j + 1 == count;
            x[j] = uniform(random) * (j % 3 == 1 ? 0x1p-90 : 1.0) * (end ? 1.0 : c.interior);
            int e = 0;
            significand[j] = static_cast<std::int64_t>(std::ldexp(std::frexp(x[j], &e), 53));
            power[j] = e - 53;
            members[j] = static_cast<std::int32_t>(j);
        }
        const OwnedPlan plan = PlanOf(shape);
        ASSERT_NE(plan, nullptr);
        std::vector<dct_ii_engine::Fixed<2>> value(count);
        std::vector<double> bound(count, -1.0);
        dct_ii_engine::BandResult<2> result;
        result.value = value.data();
        result.bound = dct_ii_engine::UsesDirectSum(*plan, shape, c.n) ? bound.data() : nullptr;
        ASSERT_TRUE(dct_ii_engine::TransformBand<2>(*plan, shape, significand.data(), power.data(),
                                                    members.data(), c.n, 0, result));
        for (long k = 0; k < c.n; ++k) {
            ExactSum(shape, x, k, exact);
            FixedToMpfr(value[static_cast<std::size_t>(k)], computed);
            mpfr_mul_2si(computed, computed, result.exponent, MPFR_RNDN);
            mpfr_sub(difference, computed, exact, MPFR_RNDN);
            mpfr_abs(difference, difference, MPFR_RNDN);
            const double b =
                result.bound != nullptr ? bound[static_cast<std::size_t>(k)] : result.uniform_bound;
            mpfr_set_d(allowed, b, MPFR_RNDN);
            mpfr_mul_2si(allowed, allowed, result.exponent, MPFR_RNDN);
            EXPECT_LE(mpfr_cmp(difference, allowed), 0)
                << "sum " << static_cast<int>(c.sum) << ", N = " << c.n
                << (c.rooted ? " (rooted)" : "") << ", k = " << k << ": off by "
                << mpfr_get_d(difference, MPFR_RNDU) << ", bound "
                << mpfr_get_d(allowed, MPFR_RNDU);
        }
    }
    mpfr_clears(exact, computed, difference, allowed, static_cast<mpfr_ptr>(nullptr));
#endif
}

// The FFT's twiddles: each within one unit of exp(-2 pi i j / M) (the
// tables' error argument), and the angles 0 and pi/2 held exactly, as the
// FFT's quarter turn, which skips the product there, takes them to be.
TEST(EngineTablesTest, TwiddlesLieWithinAUnitAndTheQuarterTurnIsExact) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    using dct_ii_engine::Fixed;
    for (const std::int64_t size : {4, 64, 1024}) {
        std::vector<dct_ii_engine::Complex<2>> w(static_cast<std::size_t>(size / 2));
        ASSERT_TRUE(dct_ii_engine::BuildFftTwiddles<2>(size, w.data()));
        mpfr_t exact, held, difference, angle;
        mpfr_inits2(300, exact, held, difference, angle, static_cast<mpfr_ptr>(nullptr));
        for (std::int64_t j = 0; j < size / 2; ++j) {
            const auto &entry = w[static_cast<std::size_t>(j)];
            mpfr_const_pi(angle, MPFR_RNDN);
            mpfr_mul_si(angle, angle, static_cast<long>(-2 * j), MPFR_RNDN);
            mpfr_div_si(angle, angle, static_cast<long>(size), MPFR_RNDN);
            for (const bool imaginary : {false, true}) {
                if (imaginary) {
                    mpfr_sin(exact, angle, MPFR_RNDN);
                } else {
                    mpfr_cos(exact, angle, MPFR_RNDN);
                }
                mpfr_mul_2ui(exact, exact, 126, MPFR_RNDN);  // in units of 2^-(64L-2)
                FixedToMpfr(imaginary ? entry.im : entry.re, held);
                mpfr_sub(difference, held, exact, MPFR_RNDN);
                EXPECT_LE(mpfr_cmpabs_ui(difference, 1), 0)
                    << "M = " << size << ", j = " << j << (imaginary ? " (sin)" : " (cos)");
                // cos 0 = 1, sin 0 = 0, cos(-pi/2) = 0, sin(-pi/2) = -1, exactly.
                if (j == 0 || 4 * j == size) {
                    const long unit = j == 0 ? (imaginary ? 0 : 1) : (imaginary ? -1 : 0);
                    mpfr_set_si_2exp(exact, unit, 126, MPFR_RNDN);
                    EXPECT_TRUE(mpfr_equal_p(held, exact)) << "M = " << size << ", j = " << j;
                }
            }
        }
        mpfr_clears(exact, held, difference, angle, static_cast<mpfr_ptr>(nullptr));
    }
#endif
}

#ifdef DCT_II_TESTS_SEE_THE_ENGINE
// The exact signed product of L limbs by L limbs against MPFR's, on the
// operands whose signs and carries are hardest: 0, +-1, the extremes, a
// single high bit, and random limbs.
template <int L>
void ExpectExactSignedProducts() {
    using dct_ii_engine::Limb;
    const Limb edges[] = {0, 1, ~Limb{0}, Limb{1} << 63, (Limb{1} << 63) - 1, 0xffffffffu};
    std::mt19937_64 random(L);
    mpfr_t a_value, b_value, exact, held;
    mpfr_inits2(128 * L + 8, a_value, b_value, exact, held, static_cast<mpfr_ptr>(nullptr));
    for (int trial = 0; trial < 20000; ++trial) {
        dct_ii_engine::Fixed<L> a{}, b{};
        for (int i = 0; i < L; ++i) {
            a.limb[i] = trial % 3 == 0 ? edges[random() % 6] : random();
            b.limb[i] = trial % 4 == 0 ? edges[random() % 6] : random();
        }
        Limb product[2 * L];
        dct_ii_engine::MultiplyFull(a, b, product);
        LimbsToMpfr(a.limb, L, a_value);
        LimbsToMpfr(b.limb, L, b_value);
        mpfr_mul(exact, a_value, b_value, MPFR_RNDN);  // exact at this precision
        LimbsToMpfr(product, 2 * L, held);
        ASSERT_TRUE(mpfr_equal_p(exact, held)) << "L = " << L << ", trial " << trial;
    }
    mpfr_clears(a_value, b_value, exact, held, static_cast<mpfr_ptr>(nullptr));
}
#endif

// Sums of m 2^shift, the exact tests' accumulation, against MPFR's: signs
// that borrow across every limb and back, shifts on and off a limb's edge,
// the carry out of the top limb of a sum that does not wrap.
TEST(EngineKernelsTest, ScaledIntegersAddExactly) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    using dct_ii_engine::Limb;
    std::mt19937_64 random(5);
    for (const int limbs : {1, 2, 3, 5}) {
        // Each term below 2^(64 limbs - 16), so that 4000 of them never wrap.
        const long top = 64L * limbs - 16;
        mpfr_t exact, term, held;
        mpfr_inits2(64 * limbs + 80, exact, term, held, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_zero(exact, 1);
        std::vector<Limb> acc(static_cast<std::size_t>(limbs), 0);
        for (int i = 0; i < 4000; ++i) {
            const int bits = 1 + static_cast<int>(random() % (top < 63 ? top : 63));
            std::int64_t m = static_cast<std::int64_t>(random() >> (64 - bits));
            if (i % 7 == 0) m = 1;
            if (random() % 2 != 0) m = -m;
            const long shift =
                static_cast<long>(random() % static_cast<std::uint64_t>(top - bits + 1));
            dct_ii_engine::AddScaledInteger(acc.data(), limbs, m, shift);
            // m as one limb of two's complement (a long may have 32 bits).
            const Limb m_limb = static_cast<Limb>(m);
            LimbsToMpfr(&m_limb, 1, term);
            mpfr_mul_2si(term, term, shift, MPFR_RNDN);
            mpfr_add(exact, exact, term, MPFR_RNDN);
            LimbsToMpfr(acc.data(), limbs, held);
            ASSERT_TRUE(mpfr_equal_p(exact, held)) << limbs << " limbs, term " << i;
        }
        mpfr_clears(exact, term, held, static_cast<mpfr_ptr>(nullptr));
    }
#endif
}

// The exact tests' division by a product with 1/d, against the division
// itself: exact quotients where that product falls short of the integer
// (49 / 49), the ends of the range, powers of two, and random pairs, a third
// of them exact multiples.
TEST(EngineKernelsTest, DivisorsGiveTheQuotientAndRemainderExactly) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 50;
    struct Pair {
        std::int64_t a, d;
    };
    std::vector<Pair> pairs = {{0, 1},
                               {1, 1},
                               {49, 49},
                               {98, 98},
                               {103, 103},
                               {std::int64_t{49} * 123456789, 49},
                               {kLimit - 1, 1},
                               {kLimit - 1, 3},
                               {kLimit - 1, kLimit - 1},
                               {kLimit - 2, kLimit - 1},
                               {kLimit - 1, std::int64_t{1} << 40},
                               {std::int64_t{1} << 49, std::int64_t{1} << 49},
                               {(std::int64_t{1} << 49) - 1, std::int64_t{1} << 49},
                               {4095, 4096},
                               {8191 * 8184, 8184}};
    std::mt19937_64 random(49);
    for (int i = 0; i < 200000; ++i) {
        const int bits = 1 + static_cast<int>(random() % 49);
        const auto d = static_cast<std::int64_t>(1 + (random() >> (64 - bits)));
        auto a = static_cast<std::int64_t>(random() >> 14);
        if (i % 3 == 0) a = a / d * d;
        pairs.push_back({a, d});
    }
    for (const Pair &pair : pairs) {
        const dct_ii_engine::Divisor divisor(pair.d);
        std::int64_t quotient = -1;
        const std::int64_t remainder = divisor.Remainder(pair.a, quotient);
        ASSERT_EQ(quotient, pair.a / pair.d) << pair.a << " / " << pair.d;
        ASSERT_EQ(remainder, pair.a % pair.d) << pair.a << " mod " << pair.d;
        ASSERT_EQ(divisor.Remainder(pair.a), remainder) << pair.a << " mod " << pair.d;
    }
}

TEST(EngineKernelsTest, SignedProductsAreExact) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    ExpectExactSignedProducts<2>();  // the two-limb product of its own
    ExpectExactSignedProducts<3>();
#endif
}

#ifdef DCT_II_TESTS_SEE_THE_ENGINE
// A random number of L limbs below 2^bits in magnitude, of either sign; every
// fourth one an edge: 0, +-1 or +-(2^bits - 1).
template <int L>
dct_ii_engine::Fixed<L> BoundedFixed(std::mt19937_64 &random, const int bits) {
    using dct_ii_engine::Limb;
    dct_ii_engine::Fixed<L> v{};
    const int pick = static_cast<int>(random() % 16);
    const bool edge = pick < 4;
    for (int i = 0; i < L; ++i) {
        const int below = bits - 64 * i;  // the bits this limb may hold
        const Limb mask = below >= 64 ? ~Limb{0} : below <= 0 ? 0 : (Limb{1} << below) - 1;
        v.limb[i] = (edge ? (pick < 2 ? 0 : ~Limb{0}) : random()) & mask;
    }
    if (edge && pick < 2) v.limb[0] = static_cast<Limb>(pick);  // 0 or 1
    return random() % 2 != 0 ? dct_ii_engine::Negate(v) : v;
}

// The complex twiddle product, floored part by part, and its real part
// alone, against MPFR's floors of the exact values: data parts up to the
// callers' 2^(64L-3), twiddles and kernel elements with parts up to 2^(64L-2)
// (the weight of 1), both conjugations.
template <int L>
void ExpectFlooredComplexProducts() {
    std::mt19937_64 random(10 + L);
    mpfr_t ar, ai, wr, wi, exact, term, held;
    mpfr_inits2(128 * L + 16, ar, ai, wr, wi, exact, term, held, static_cast<mpfr_ptr>(nullptr));
    const int shift = dct_ii_engine::kTwiddleShift<L>;
    for (int trial = 0; trial < 20000; ++trial) {
        const dct_ii_engine::Complex<L> a{BoundedFixed<L>(random, 64 * L - 3),
                                          BoundedFixed<L>(random, 64 * L - 3)};
        dct_ii_engine::Complex<L> w{BoundedFixed<L>(random, shift), BoundedFixed<L>(random, shift)};
        if (trial % 5 == 0) {  // a whole turn's quarter: +-1 or +-i
            dct_ii_engine::Fixed<L> one{};
            one.limb[shift / 64] = dct_ii_engine::Limb{1} << (shift % 64);
            const dct_ii_engine::Fixed<L> zero{};
            const bool minus = random() % 2 != 0;
            const dct_ii_engine::Fixed<L> unit = minus ? dct_ii_engine::Negate(one) : one;
            w = random() % 2 != 0 ? dct_ii_engine::Complex<L>{unit, zero}
                                  : dct_ii_engine::Complex<L>{zero, unit};
        }
        LimbsToMpfr(a.re.limb, L, ar);
        LimbsToMpfr(a.im.limb, L, ai);
        LimbsToMpfr(w.re.limb, L, wr);
        LimbsToMpfr(w.im.limb, L, wi);
        const auto expect_floor = [&](const dct_ii_engine::Fixed<L> &got, mpfr_t x, mpfr_t y,
                                      mpfr_t u, mpfr_t v, const bool minus, const char *what) {
            mpfr_mul(exact, x, y, MPFR_RNDN);  // exact at this precision
            mpfr_mul(term, u, v, MPFR_RNDN);
            if (minus) {
                mpfr_sub(exact, exact, term, MPFR_RNDN);
            } else {
                mpfr_add(exact, exact, term, MPFR_RNDN);
            }
            mpfr_div_2ui(exact, exact, static_cast<unsigned long>(shift), MPFR_RNDN);
            mpfr_floor(exact, exact);
            LimbsToMpfr(got.limb, L, held);
            EXPECT_TRUE(mpfr_equal_p(exact, held))
                << "L = " << L << ", trial " << trial << ", " << what;
        };
        for (const bool conjugate : {false, true}) {
            const dct_ii_engine::Complex<L> p = dct_ii_engine::MulTwiddleFloor(a, w, conjugate);
            // (ar + i ai)(wr +- i wi) = (ar wr -+ ai wi) + i (ai wr +- ar wi)
            expect_floor(p.re, ar, wr, ai, wi, !conjugate, conjugate ? "conjugate, re" : "re");
            expect_floor(p.im, ai, wr, ar, wi, conjugate, conjugate ? "conjugate, im" : "im");
        }
        expect_floor(dct_ii_engine::RealOfProductFloor(a, w), ar, wr, ai, wi, true, "real part");
        if (testing::Test::HasFailure()) break;
    }
    mpfr_clears(ar, ai, wr, wi, exact, term, held, static_cast<mpfr_ptr>(nullptr));
}
#endif

TEST(EngineKernelsTest, ComplexProductsAreFlooredOnceFromTheirExactValues) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    ExpectFlooredComplexProducts<2>();  // through the two-limb product of its own
    ExpectFlooredComplexProducts<3>();
#endif
}

#ifdef DCT_II_TESTS_SEE_THE_ENGINE
// Terms of R with random coefficients m 2^p, and the value of their rational
// part summed alongside in MPFR, for checking CyclotomicValue against.
class CyclotomicSum {
 public:
    explicit CyclotomicSum(std::mt19937_64 &random) : random_(random) {
        mpfr_inits2(600, expected_, term_, held_, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_zero(expected_, 1);
    }
    ~CyclotomicSum() { mpfr_clears(expected_, term_, held_, static_cast<mpfr_ptr>(nullptr)); }
    CyclotomicSum(const CyclotomicSum &) = delete;
    CyclotomicSum &operator=(const CyclotomicSum &) = delete;

    std::pair<std::int64_t, int> Coefficient() {
        const auto m = static_cast<std::int64_t>(random_() >> 11) - (std::int64_t{1} << 52);
        return {m, static_cast<int>(random_() % 121) - 60};
    }
    // weight m 2^p into the expected value.
    void Expect(const std::int64_t m, const int p, const int weight) {
        mpfr_set_si(term_, static_cast<long>(m >> 32), MPFR_RNDN);  // a long may have 32 bits
        mpfr_mul_2ui(term_, term_, 32, MPFR_RNDN);
        mpfr_add_ui(term_, term_, static_cast<unsigned long>(m & 0xffffffff), MPFR_RNDN);
        mpfr_mul_si(term_, term_, weight, MPFR_RNDN);
        mpfr_mul_2si(term_, term_, p, MPFR_RNDN);
        mpfr_add(expected_, expected_, term_, MPFR_RNDN);
    }
    // Three terms of exponent 0, each of weight 1.
    void AddRationalTerms(std::vector<dct_ii_engine::ExactTerm> &terms) {
        for (int i = 0; i < 3; ++i) {
            const auto [m, p] = Coefficient();
            terms.push_back({m, p, 0});
            Expect(m, p, 1);
        }
    }
    // A lone zeta, irrational for d > 2.
    void AddLoneRoot(std::vector<dct_ii_engine::ExactTerm> &terms) {
        const auto [m, p] = Coefficient();
        terms.push_back({m == 0 ? 1 : m, p, 1});
    }
    // CyclotomicValue of `terms` at d, with the limbs that `limb_terms` need.
    void Check(const std::vector<dct_ii_engine::ExactTerm> &terms, const std::int64_t d,
               const bool irrational, const std::vector<dct_ii_engine::ExactTerm> &limb_terms,
               const std::string &where) {
        int limbs = 0;
        long unit_power = 0;
        dct_ii_engine::ExactLimbs(limb_terms.data(), static_cast<std::int64_t>(limb_terms.size()),
                                  limbs, unit_power);
        ASSERT_LE(limbs, dct_ii_engine::kMaxExactLimbs);
        dct_ii_engine::Limb value[dct_ii_engine::kMaxExactLimbs];
        bool rational = false;
        ASSERT_TRUE(dct_ii_engine::CyclotomicValue(terms.data(),
                                                   static_cast<std::int64_t>(terms.size()), d,
                                                   limbs, unit_power, value, rational));
        ExpectValue(rational, value, limbs, unit_power, irrational, where);
        // The same R from its d coefficients, summed here.
        std::vector<dct_ii_engine::Limb> coefficients(
            static_cast<std::size_t>(d) * static_cast<std::size_t>(limbs), 0);
        for (const dct_ii_engine::ExactTerm &t : terms)
            dct_ii_engine::AddScaledInteger(coefficients.data() + t.exponent * limbs, limbs,
                                            t.significand, t.power - unit_power);
        ASSERT_TRUE(dct_ii_engine::CyclotomicValueOfCoefficients(coefficients.data(), d, limbs,
                                                                 value, rational));
        ExpectValue(rational, value, limbs, unit_power, irrational, where + ", coefficients");
    }

 private:
    void ExpectValue(const bool rational, const dct_ii_engine::Limb *value, const int limbs,
                     const long unit_power, const bool irrational, const std::string &where) {
        ASSERT_EQ(rational, !irrational) << where;
        if (!rational) return;
        LimbsToMpfr(value, limbs, held_);
        mpfr_mul_2si(held_, held_, unit_power, MPFR_RNDN);
        ASSERT_TRUE(mpfr_equal_p(held_, expected_)) << where;
    }

    std::mt19937_64 &random_;
    mpfr_t expected_, term_, held_;
};
#endif

// The exact test's value of R(zeta), from the terms and from R's
// coefficients, against sums formed here: terms of exponent 0, whole turns
// sum_e c zeta^e (0 for d > 1), pairs c (zeta^e + zeta^-e) of the integer
// weights 2 cos(2 pi e / d) of d = 3, 4 and 6, the signs of zeta = -1; and
// a lone zeta^e that is irrational must be found so.
TEST(EngineExactTest, CyclotomicValuesAreExactAndRationalOnlyWhenSo) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    std::mt19937_64 random(17);
    for (const std::int64_t d : {1, 2, 3, 4, 5, 6, 8, 12, 15, 16, 30, 32, 64, 1024}) {
        for (int trial = 0; trial < 300; ++trial) {
            CyclotomicSum sum(random);
            std::vector<dct_ii_engine::ExactTerm> terms;
            sum.AddRationalTerms(terms);
            if (d > 1) {
                const auto [m, p] = sum.Coefficient();
                for (std::int64_t e = 0; e < d; ++e) terms.push_back({m, p, e});
            }
            if (d == 2) {
                const auto [m, p] = sum.Coefficient();
                terms.push_back({m, p, 1});
                sum.Expect(m, p, -1);
            }
            if (d == 3 || d == 4 || d == 6) {
                const std::int64_t e =
                    static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(d));
                const auto [m, p] = sum.Coefficient();
                terms.push_back({m, p, e});
                terms.push_back({m, p, (d - e) % d});
                // 2 cos(2 pi e / d), an integer for these d, from the cosine itself.
                const double angle =
                    2.0 * std::acos(-1.0) * static_cast<double>(e) / static_cast<double>(d);
                sum.Expect(m, p, static_cast<int>(std::lround(2.0 * std::cos(angle))));
            }
            // A lone zeta^e of order above 2, once in three trials.
            const bool irrational = d > 2 && trial % 3 == 0;
            if (irrational) sum.AddLoneRoot(terms);
            std::shuffle(terms.begin(), terms.end(), random);
            sum.Check(terms, d, irrational, terms,
                      "d = " + std::to_string(d) + ", trial " + std::to_string(trial));
        }
    }
#endif
}

// The general route sums each slice of R either in place, all d
// coordinates at once, or from the terms sorted by slice, as R's size
// compares with the terms'. Sparse sums of a large d take the sorted way;
// the same sums padded with zero terms take the other. Both must give the
// value: three rational terms plus, for each prime p of d, a vanishing
// p-cycle zeta^e (1 + zeta^(d/p) + .. + zeta^((p-1) d/p)) at a random e,
// which spreads the terms over several slices; a lone zeta once in three.
TEST(EngineExactTest, SlicesSummedInPlaceOrSortedGiveOneValue) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    std::mt19937_64 random(29);
    // 2^2 3^2 5^2 7, 2 3^3 5^2 7, 2^2 3 5 7 11 and 3^2 5 7 11 13: s = 30, 45, 2, 3.
    for (const std::int64_t d : {6300, 9450, 4620, 45045}) {
        std::vector<std::int64_t> primes;
        for (std::int64_t p = 2, rest = d; rest > 1; ++p) {
            if (rest % p != 0) continue;
            primes.push_back(p);
            while (rest % p == 0) rest /= p;
        }
        for (int trial = 0; trial < 60; ++trial) {
            CyclotomicSum sum(random);
            std::vector<dct_ii_engine::ExactTerm> terms;
            sum.AddRationalTerms(terms);
            for (const std::int64_t prime : primes) {
                const auto [m, p] = sum.Coefficient();
                const auto e = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(d));
                for (std::int64_t t = 0; t < prime; ++t)
                    terms.push_back({m, p, (e + t * (d / prime)) % d});
            }
            const bool irrational = trial % 3 == 0;
            if (irrational) sum.AddLoneRoot(terms);
            std::shuffle(terms.begin(), terms.end(), random);
            std::vector<dct_ii_engine::ExactTerm> padded = terms;
            // Zeros at a power the terms reach, as every term's power is at
            // least the unit's.
            padded.resize(terms.size() + static_cast<std::size_t>(d), {0, terms[0].power, 0});
            const std::string where =
                "d = " + std::to_string(d) + ", trial " + std::to_string(trial);
            sum.Check(terms, d, irrational, terms, where + ", sorted");
            sum.Check(padded, d, irrational, terms, where + ", in place");
        }
    }
#endif
}

// The last resort, which no table in these tests needs: called directly on a
// few coefficients, it must give the bits of a direct MPFR sum at 400 bits.
TEST(EngineLastResortTest, GivesTheDirectSumsBits) {
#ifndef DCT_II_TESTS_SEE_THE_ENGINE
    GTEST_SKIP() << "the shared library exports only the routines";
#else
    for (const std::int32_t n : {5, 12, 97}) {
        std::vector<double> x(static_cast<std::size_t>(n));
        std::mt19937_64 random(static_cast<std::uint64_t>(n));
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        for (auto &v : x) v = uniform(random);
        std::vector<std::int32_t> wanted;
        for (std::int32_t k = 0; k < n; k += 2) wanted.push_back(k);
        std::vector<double> results(x.size(), -7.0);
        const std::vector<dct_ii_engine::OutputScale> unscaled(x.size(), {1, 1, false, 0});
        ASSERT_TRUE(dct_ii_engine::LastResort(
            dct_ii_engine::MakeShape(dct_ii_engine::Sum::kCosineII, n), x.data(), wanted.data(),
            static_cast<std::int64_t>(wanted.size()), unscaled.data(), results.data()));
        mpfr_t pi, angle, term, sum;
        mpfr_inits2(400, pi, angle, term, sum, static_cast<mpfr_ptr>(nullptr));
        mpfr_const_pi(pi, MPFR_RNDN);
        for (std::int32_t k = 0; k < n; ++k) {
            if (k % 2 != 0) {
                EXPECT_EQ(results[static_cast<std::size_t>(k)], -7.0)
                    << "X[" << k << "] was not asked for";
                continue;
            }
            mpfr_set_zero(sum, 1);
            for (std::int32_t j = 0; j < n; ++j) {
                mpfr_mul_si(angle, pi, static_cast<long>(k) * (2 * j + 1), MPFR_RNDN);
                mpfr_div_si(angle, angle, 2L * n, MPFR_RNDN);
                mpfr_cos(term, angle, MPFR_RNDN);
                mpfr_mul_d(term, term, x[static_cast<std::size_t>(j)], MPFR_RNDN);
                mpfr_add(sum, sum, term, MPFR_RNDN);
            }
            mpfr_mul_2ui(sum, sum, 1, MPFR_RNDN);
            EXPECT_EQ(Bits(results[static_cast<std::size_t>(k)]), Bits(mpfr_get_d(sum, MPFR_RNDN)))
                << "N = " << n << ", X[" << k << "]";
        }
        mpfr_clears(pi, angle, term, sum, static_cast<mpfr_ptr>(nullptr));
    }
#endif
}

}  // namespace
}  // namespace dct_ii_test
