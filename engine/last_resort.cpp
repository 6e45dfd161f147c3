// SPDX-License-Identifier: MIT
// The last resort; the error argument is at the head of last_resort.h.
#include "engine/last_resort.h"

#include <mpfr.h>

#include <cstdlib>
#include <cstring>

#include "engine/decide.h"
#include "engine/tables.h"

namespace dct_ii_engine {

namespace {

// Evaluates chosen outputs of a cosine or sine sum one at a time, directly from the samples and
// without a fast transform. LastResort packs its arguments into a Job, and Run works through it on
// a separate thread. For each output the samples are first added exactly into groups that share a
// cosine, so this pass over them happens once. The groups are then weighted at growing precision,
// with an error bound kept beside the sum, until one lattice point or one double is settled. A
// false ok ends the loop over outputs early.
constexpr mpfr_prec_t kGroupPrecision = 2200;  // exact sums of up to 2^31 doubles

// The pointers are borrowed from the caller, who waits for the thread. scales and results are
// indexed by the output number k, not by the position in wanted.
struct Job {
    Shape shape;
    const double *samples;
    const std::int32_t *wanted;
    std::int64_t wanted_count;
    const OutputScale *scales;
    double *results;
    bool ok;
};

// c = cos(m pi / 2C) at the precision of c, for 0 < m < C.
void QuarterCosine(mpfr_ptr c, mpfr_ptr pi, const std::int64_t m, const std::int64_t n,
                   mpfr_ptr theta) {
    mpfr_mul_ui(theta, pi, static_cast<unsigned long>(m), MPFR_RNDN);
    mpfr_div_ui(theta, theta, static_cast<unsigned long>(2 * n), MPFR_RNDN);
    mpfr_cos(c, theta, MPFR_RNDN);
}

// The integer `z` into `count` limbs of two's complement; false when it
// does not fit.
bool ToLimbs(mpz_t z, Limb *limbs, const int count) {
    // The size counts the bits of |z|, so two limbs accept at most 126 bits, which leaves room for
    // the sign.
    if (mpz_sizeinbase(z, 2) >= static_cast<std::size_t>(64 * count - 1)) return false;
    // mpz_export writes only the limbs that z needs, and none for zero, so the upper ones must be
    // cleared first.
    std::memset(limbs, 0, sizeof(Limb) * static_cast<std::size_t>(count));
    std::size_t written = 0;
    mpz_export(limbs, &written, -1, sizeof(Limb), 0, 0, z);
    // The export drops the sign. A negative value is inverted and incremented, and the carry moves
    // on only while a limb wraps to 0: -1 in two limbs goes from {1, 0} to all ones in both.
    if (mpz_sgn(z) < 0) {
        Limb carry = 1;
        for (int i = 0; i < count; ++i) {
            limbs[i] = ~limbs[i] + carry;
            carry = (carry != 0 && limbs[i] == 0) ? 1 : 0;
        }
    }
    return true;
}

void Run(void *argument) {
    auto *job = static_cast<Job *>(argument);
    const Shape &shape = job->shape;
    const std::int64_t n = shape.plan_count;  // the weights are cos(pi m / 2C), m < C
    // a[m] at sums[m], and the samples of weight sqrt(2) apart at sums[n + m].
    auto *sums = static_cast<__mpfr_struct *>(
        std::calloc(static_cast<std::size_t>(2 * n), sizeof(__mpfr_struct)));
    job->ok = sums != nullptr;
    if (!job->ok) return;
    // Doubles occupy bits 2^-1075 (after halving) to 2^1023, which is 2099 bits, and 2^31 terms
    // add 31 more. That makes 2130, under 2200, so the additions into the groups never round.
    for (std::int64_t m = 0; m < 2 * n; ++m) mpfr_init2(&sums[m], kGroupPrecision);
    mpfr_t half;
    mpfr_init2(half, 64);
    for (std::int64_t w = 0; job->ok && w < job->wanted_count; ++w) {
        const std::int64_t k = job->wanted[w];
        for (std::int64_t m = 0; m < 2 * n; ++m) mpfr_set_zero(&sums[m], 1);
        // The samples of weight +-cos(m pi / 2C), halved (exactly) where
        // their weight is 1; weight 0 drops out.
        for (std::int64_t j = 0; j < shape.count; ++j) {
            bool negative = false;
            // For a DCT-II with N = C = 4 and k = 1, the angles 1, 3, 5, 7 fold to m = 1, 3, 3, 1
            // with the last two negative, so sums[1] = x0 - x3 and sums[3] = x1 - x2.
            const std::int64_t m = FoldAngle(shape, Angle(shape, j, k), negative);
            // Besides having weight 0, m = n would index the first group of the sqrt(2) half, or
            // one past the array.
            if (m == n) continue;
            const double x = negative ? -job->samples[j] : job->samples[j];
            // This test must precede HalfWeight, which is also true for these samples. The common
            // factor 2 is left out of all groups, so weights 2, 1 and sqrt(2) become 1, 1/2 and
            // sqrt(2)/2.
            if (RootWeight(shape, j)) {
                mpfr_add_d(&sums[n + m], &sums[n + m], x, MPFR_RNDN);
            } else if (HalfWeight(shape, j)) {
                mpfr_set_d(half, x, MPFR_RNDN);
                mpfr_div_2ui(half, half, 1, MPFR_RNDN);  // exact, subnormals too
                mpfr_add(&sums[m], &sums[m], half, MPFR_RNDN);
            } else {
                mpfr_add_d(&sums[m], &sums[m], x, MPFR_RNDN);
            }
        }
        // An upper bound on the group magnitudes; 64 bits are enough because each step rounds up.
        mpfr_t magnitudes;
        mpfr_init2(magnitudes, 64);
        mpfr_set_zero(magnitudes, 1);
        long terms = 0;
        for (std::int64_t m = 0; m < 2 * n; ++m) {
            if (mpfr_zero_p(&sums[m])) continue;
            ++terms;
            // sum |a| + 2 sum |r|.
            for (int twice = 0; twice < (m >= n ? 2 : 1); ++twice) {
                if (mpfr_sgn(&sums[m]) > 0) {
                    mpfr_add(magnitudes, magnitudes, &sums[m], MPFR_RNDU);
                } else {
                    // The group is negative here, so subtracting it adds its absolute value.
                    mpfr_sub(magnitudes, magnitudes, &sums[m], MPFR_RNDU);
                }
            }
        }
        const OutputScale &scale = job->scales[k];
        // The exact groups do not depend on the precision, so a further pass repeats only the
        // cosines and the weighted sum.
        for (mpfr_prec_t precision = 256;; precision *= 2) {
            mpfr_t pi, theta, cosine, term, sum, bound, low, high, half_root;
            mpfr_inits2(precision, pi, theta, cosine, term, sum, bound, low, high, half_root,
                        static_cast<mpfr_ptr>(nullptr));
            mpfr_const_pi(pi, MPFR_RNDN);
            mpfr_sqrt_ui(half_root, 2, MPFR_RNDN);
            mpfr_div_2ui(half_root, half_root, 1, MPFR_RNDN);
            mpfr_set_zero(sum, 1);
            for (std::int64_t m = 0; m < n; ++m) {
                if (mpfr_zero_p(&sums[m]) && mpfr_zero_p(&sums[n + m])) continue;
                // a[m] + h r[m]
                mpfr_mul(term, &sums[n + m], half_root, MPFR_RNDN);
                mpfr_add(term, term, &sums[m], MPFR_RNDN);
                // The cosine for m = 0 is exactly 1, so no multiplication is needed.
                if (m != 0) {
                    QuarterCosine(cosine, pi, m, n, theta);
                    mpfr_mul(term, term, cosine, MPFR_RNDN);
                }
                mpfr_add(sum, sum, term, MPFR_RNDN);
            }
            // Restores the factor 2 left out of the groups; doubling is exact.
            mpfr_mul_2ui(sum, sum, 1, MPFR_RNDN);
            // With 4 nonzero groups at 256 bits, the bound is 20 * 2^-254 times magnitudes.
            mpfr_mul_ui(bound, magnitudes, static_cast<unsigned long>(terms + 16), MPFR_RNDU);
            mpfr_mul_2si(bound, bound, 2 - static_cast<long>(precision), MPFR_RNDU);
            if (scale.divisor != 1 || scale.root != 1) {
                // y' = sum / D / sqrt R; the bound B / D / sqrt R + 2^(2-p) |y'|,
                // with sqrt R rounded down so that the quotient is not.
                mpfr_div_ui(sum, sum, static_cast<unsigned long>(scale.divisor), MPFR_RNDN);
                mpfr_div_ui(bound, bound, static_cast<unsigned long>(scale.divisor), MPFR_RNDU);
                if (scale.root != 1) {
                    mpfr_sqrt_ui(theta, static_cast<unsigned long>(scale.root), MPFR_RNDN);
                    mpfr_div(sum, sum, theta, MPFR_RNDN);
                    mpfr_sqrt_ui(theta, static_cast<unsigned long>(scale.root), MPFR_RNDD);
                    mpfr_div(bound, bound, theta, MPFR_RNDU);
                }
                mpfr_abs(term, sum, MPFR_RNDU);
                mpfr_mul_2si(term, term, 2 - static_cast<long>(precision), MPFR_RNDU);
                mpfr_add(bound, bound, term, MPFR_RNDU);
            }
            bool done = false;
            if (scale.lattice) {
                // In lattice steps: y root / 2^unit, within bound root / 2^unit
                // plus its own rounding; done below a quarter step.
                mpfr_mul_ui(term, sum, static_cast<unsigned long>(scale.root), MPFR_RNDN);
                mpfr_mul_2si(term, term, -scale.unit, MPFR_RNDN);
                // low and high serve as scratch: low takes the rounding error of term, high the
                // total error in lattice steps.
                mpfr_abs(low, term, MPFR_RNDU);
                mpfr_mul_2si(low, low, 1 - static_cast<long>(precision), MPFR_RNDU);
                mpfr_mul_ui(high, bound, static_cast<unsigned long>(scale.root), MPFR_RNDU);
                mpfr_mul_2si(high, high, -scale.unit, MPFR_RNDU);
                mpfr_add(high, high, low, MPFR_RNDU);
                if (mpfr_cmp_d(high, 0.25) < 0) {
                    mpz_t step;
                    mpz_init(step);
                    mpfr_get_z(step, term, MPFR_RNDN);
                    Limb value[kMaxExactLimbs];
                    if (ToLimbs(step, value, kMaxExactLimbs)) {
                        job->results[k] =
                            RoundQuotient(value, kMaxExactLimbs, scale.unit, scale.root);
                    } else {
                        // The step is too wide for the limbs and more precision would not shrink
                        // it, so this pass still counts as done. results[k] stays unwritten and
                        // the loop over outputs stops.
                        job->ok = false;
                    }
                    mpz_clear(step);
                    done = true;
                }
            }
            // A lattice output also comes here while its error is a quarter step or more, and may
            // be settled by its interval.
            if (!done) {
                mpfr_sub(low, sum, bound, MPFR_RNDD);
                mpfr_add(high, sum, bound, MPFR_RNDU);
                const double d1 = mpfr_get_d(low, MPFR_RNDN), d2 = mpfr_get_d(high, MPFR_RNDN);
                // Rounding to nearest is monotonic, so when both ends give the same double, so
                // does every value between them, the exact one included. Comparing bytes keeps
                // -0.0 and 0.0 apart.
                if (std::memcmp(&d1, &d2, sizeof d1) == 0) {
                    job->results[k] = d1;
                    done = true;
                }
            }
            // Freed on each pass, before the break, since the next pass initialises them anew at
            // twice the precision.
            mpfr_clears(pi, theta, cosine, term, sum, bound, low, high, half_root,
                        static_cast<mpfr_ptr>(nullptr));
            if (done) break;
        }
        mpfr_clear(magnitudes);
    }
    // A failed output leaves the loop through its condition instead of returning, so this cleanup
    // still runs.
    for (std::int64_t m = 0; m < 2 * n; ++m) mpfr_clear(&sums[m]);
    mpfr_clear(half);
    std::free(sums);
}

}  // namespace

bool LastResort(const Shape &shape, const double *samples, const std::int32_t *wanted,
                const std::int64_t wanted_count, const OutputScale *scales, double *results) {
    // job lives on this stack frame, which is sound because RunOnOwnThread joins the thread before
    // returning. On false, some results may already have been written.
    Job job{shape, samples, wanted, wanted_count, scales, results, false};
    if (!RunOnOwnThread(Run, &job)) return false;
    return job.ok;
}

}  // namespace dct_ii_engine
