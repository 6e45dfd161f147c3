// SPDX-License-Identifier: MIT
// DCT_II_exact on the families of tables of tests/table_families.h, at sizes
// up to 2^20, against references written here from the defining sum alone:
//
//   * a fixed-point sum, for tables whose samples are integers times one power
//     of two (random, constant, ramp, alternating, symmetric, subnormal and
//     impulse tables all are): each cosine cos(m pi / 2N), m = 0 .. N, is
//     rounded once to a multiple of 2^-127, the products and their sum are
//     exact integers, so the only error is that of the cosines, at most
//     2^-128 of each sample's magnitude;
//   * the direct sum in MPFR at 192 bits, then 640 and 2400 (where every
//     operation is exact for rational cosines), for any finite table, with
//     the error bound of each step written out (MpfrReference);
//   * facts that hold exactly where a sum lands on a rounding boundary, which
//     no numerical evaluation decides: the zeros that symmetry forces (+0.0),
//     and the closed forms of the impulse, X[k] = 2 cos(pi k / 2N), and of the
//     alternating table, X[k] = 2 / cos(pi k / 2N) where N + k is odd.
//
// A coefficient is checked against the reference only where the whole
// interval its error bound allows rounds to one double, and against a fact
// wherever one holds (the two must then agree, which checks the references
// too). A coefficient that neither decides fails the test.
#include <gtest/gtest.h>
#include <malloc.h>
#include <mpfr.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "program_runner.h"
#include "table_families.h"
#include "test_support.h"

namespace dct_ii_test {
namespace {

// ---- small MPFR helpers -----------------------------------------------------

class Real {
 public:
    explicit Real(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~Real() { mpfr_clear(value_); }
    Real(const Real &) = delete;
    Real &operator=(const Real &) = delete;
    Real(Real &&other) = delete;
    operator mpfr_ptr() { return value_; }
    mpfr_srcptr get() const { return value_; }

 private:
    mpfr_t value_;
};

// The double that every point of [value - bound, value + bound] rounds to,
// or nothing when the interval reaches a rounding boundary (for a zero value
// that includes the sign of zero). A zero bound means the value is exact: it
// rounds once, ties to even, and an exact zero is +0.0.
std::optional<double> RoundsToOne(mpfr_srcptr value, mpfr_srcptr bound) {
    if (mpfr_zero_p(bound)) return mpfr_zero_p(value) ? 0.0 : mpfr_get_d(value, MPFR_RNDN);
    const mpfr_prec_t precision = mpfr_get_prec(value) + 64;
    Real low(precision), high(precision);
    mpfr_sub(low, value, bound, MPFR_RNDD);
    mpfr_add(high, value, bound, MPFR_RNDU);
    const double a = mpfr_get_d(low, MPFR_RNDN);
    const double b = mpfr_get_d(high, MPFR_RNDN);
    if (Bits(a) != Bits(b)) return std::nullopt;
    return a;
}

// The angle pi a / (2N) at the precision of `angle`: three roundings, so within
// 3.01 2^-precision of the angle, relatively.
void Angle(mpfr_ptr angle, std::int64_t a, std::int64_t n) {
    mpfr_const_pi(angle, MPFR_RNDN);
    mpfr_mul_ui(angle, angle, static_cast<unsigned long>(a), MPFR_RNDN);
    mpfr_div_ui(angle, angle, static_cast<unsigned long>(2 * n), MPFR_RNDN);
}

// Whether cos(m pi / 2N), 0 <= m <= N, is rational: 1, 1/2 or 0 (Niven).
bool RationalCosine(std::int64_t m, std::int64_t n) { return m == 0 || m == n || 3 * m == 2 * n; }

// cos and sin of pi m / (2N) at `precision` bits p, 0 <= m <= N, each within
// 6 2^-p: the angle, at most pi / 2, is off by at most 4.8 2^-p (Angle), cos
// and sin are 1-Lipschitz, and the result is rounded once.
void CosineAndSine(mpfr_ptr c, mpfr_ptr s, std::int64_t m, std::int64_t n) {
    Real angle(mpfr_get_prec(c));
    Angle(angle, m, n);
    mpfr_sin_cos(s, c, angle, MPFR_RNDN);
}

// cos(m pi / 2N) for m = 0 .. N at `precision` bits p, each within 28 2^-p of
// the cosine; the rational ones are exact. With m = a B + b, B about sqrt(N),
// cos(m t) = cos(a B t) cos(b t) - sin(a B t) sin(b t) from 2 (N / B + B)
// evaluations instead of N: each factor is within 6 2^-p and at most 1, so
// each product is within 13.01 2^-p after its rounding, and the difference
// within 27.1 2^-p after its own.
std::vector<std::unique_ptr<Real>> QuarterCosines(std::int64_t n, mpfr_prec_t precision) {
    const auto block = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n))) + 1;
    std::vector<std::unique_ptr<Real>> coarse_cos, coarse_sin, fine_cos, fine_sin;
    for (std::int64_t i = 0; i < block; ++i) {
        for (auto *table : {&coarse_cos, &coarse_sin, &fine_cos, &fine_sin}) {
            table->push_back(std::make_unique<Real>(precision));
        }
        CosineAndSine(*fine_cos[i], *fine_sin[i], i, n);
        if (i * block <= n) CosineAndSine(*coarse_cos[i], *coarse_sin[i], i * block, n);
    }
    std::vector<std::unique_ptr<Real>> cosines;
    Real product(precision);
    for (std::int64_t m = 0; m <= n; ++m) {
        cosines.push_back(std::make_unique<Real>(precision));
        Real &c = *cosines.back();
        if (m == 0) {
            mpfr_set_ui(c, 1, MPFR_RNDN);
        } else if (m == n) {
            mpfr_set_zero(c, 1);
        } else if (3 * m == 2 * n) {
            mpfr_set_d(c, 0.5, MPFR_RNDN);
        } else {
            const auto a = static_cast<std::size_t>(m / block);
            const auto b = static_cast<std::size_t>(m % block);
            mpfr_mul(c, *coarse_cos[a], *fine_cos[b], MPFR_RNDN);
            mpfr_mul(product, *coarse_sin[a], *fine_sin[b], MPFR_RNDN);
            mpfr_sub(c, c, product, MPFR_RNDN);
        }
    }
    return cosines;
}

// cos(e pi / 2N) = sign cos(m pi / 2N), e = k (2j + 1) mod 4N, m in [0, N].
struct Fold {
    std::int64_t m;
    bool negative;
};
Fold FoldAngle(std::int64_t e, std::int64_t n) {
    if (e > 2 * n) e = 4 * n - e;   // cos(2 pi - a) = cos(a)
    if (e <= n) return {e, false};  //
    return {2 * n - e, true};       // cos(pi - a) = -cos(a)
}

// ---- the fixed-point reference ---------------------------------------------

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;
void MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t &high, std::uint64_t &low) {
    const Wide product = static_cast<Wide>(a) * b;
    high = static_cast<std::uint64_t>(product >> 64);
    low = static_cast<std::uint64_t>(product);
}
#else
// 32-bit targets: the 128-bit product from four 64-bit ones.
void MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t &high, std::uint64_t &low) {
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    low = (middle << 32) | (p00 & 0xffffffffu);
    high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}
#endif

inline void Prefetch(const void *address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}

// A 256-bit unsigned accumulator: sums of up to 2^22 products below 2^189.
struct Accumulator {
    std::uint64_t limb[4] = {0, 0, 0, 0};
    // Adds magnitude * (c_high 2^64 + c_low).
    void AddProduct(std::uint64_t magnitude, std::uint64_t c_high, std::uint64_t c_low) {
        std::uint64_t p1, p0, q1, q0;
        MultiplyWide(magnitude, c_low, p1, p0);
        MultiplyWide(magnitude, c_high, q1, q0);
        const std::uint64_t middle = p1 + q0;
        const std::uint64_t top = q1 + (middle < p1 ? 1 : 0);
        limb[0] += p0;
        std::uint64_t carry = limb[0] < p0 ? 1 : 0;
        limb[1] += carry;
        carry = limb[1] < carry ? 1 : 0;
        limb[1] += middle;
        carry += limb[1] < middle ? 1 : 0;
        limb[2] += carry;
        carry = limb[2] < carry ? 1 : 0;
        limb[2] += top;
        carry += limb[2] < top ? 1 : 0;
        limb[3] += carry;
    }
    // Into an MPFR number of at least 256 bits, exactly.
    void Get(mpfr_ptr value) const {
        mpz_t z;
        mpz_init(z);
        mpz_import(z, 4, -1, sizeof(std::uint64_t), 0, 0, limb);
        mpfr_set_z(value, z, MPFR_RNDN);
        mpz_clear(z);
    }
};

class FixedPointReference {
 public:
    // Applicable when every sample is finite and x[j] 2^shift is an integer
    // below 2^62 in magnitude for one shift.
    static std::unique_ptr<FixedPointReference> For(const std::vector<double> &x) {
        double largest = 0.0;
        for (const double v : x) {
            if (!std::isfinite(v)) return nullptr;
            largest = std::max(largest, std::fabs(v));
        }
        int exponent = 0;
        std::frexp(largest, &exponent);  // largest < 2^exponent
        const int shift = 62 - exponent;
        auto reference = std::unique_ptr<FixedPointReference>(new FixedPointReference(x.size()));
        reference->shift_ = shift;
        for (std::size_t j = 0; j < x.size(); ++j) {
            const double scaled = std::ldexp(x[j], shift);
            if (scaled != std::floor(scaled) || std::fabs(scaled) >= 0x1p62) return nullptr;
            reference->magnitude_[j] = static_cast<std::uint64_t>(std::fabs(scaled));
            reference->scaled_magnitude_[j] = std::fabs(scaled);
            reference->negative_[j] = scaled < 0.0;
        }
        return reference;
    }
    FixedPointReference(const FixedPointReference &) = delete;
    FixedPointReference &operator=(const FixedPointReference &) = delete;

    std::optional<double> Coefficient(std::int64_t k) const {
        const auto n = static_cast<std::int64_t>(magnitude_.size());
        Accumulator sums[2];  // the positive terms and the negative ones
        const std::int64_t period = 4 * n;
        const std::int64_t step = (2 * k) % period;
        std::int64_t e = k % period;
        // The angles jump around the table, which at large N is far larger
        // than the caches: the cosine kAhead terms on is fetched early.
        constexpr std::int64_t kAhead = 32;
        const std::int64_t ahead_step = (kAhead * step) % period;
        std::int64_t e_ahead = (e + ahead_step) % period;
        double inexact = 0.0;  // sum of |x[j] 2^shift| over irrational cosines
        for (std::size_t j = 0; j < magnitude_.size(); ++j) {
            Prefetch(&cosines_[static_cast<std::size_t>(FoldAngle(e_ahead, n).m)]);
            e_ahead += step;
            if (e_ahead >= period) e_ahead -= period;
            const Fold fold = FoldAngle(e, n);
            const Cosine &c = cosines_[static_cast<std::size_t>(fold.m)];
            sums[(fold.negative ? 1 : 0) ^ negative_[j]].AddProduct(magnitude_[j], c.high, c.low);
            if (!RationalCosine(fold.m, n)) inexact += scaled_magnitude_[j];
            e += step;
            if (e >= period) e -= period;
        }
        Real sum(300), subtrahend(300), bound(64);
        sums[0].Get(sum);
        sums[1].Get(subtrahend);
        mpfr_sub(sum, sum, subtrahend, MPFR_RNDN);  // exact at 300 bits
        mpfr_mul_2si(sum, sum, 1 - shift_ - 127, MPFR_RNDN);
        // Each irrational cosine is off by at most 2^-128 (its rounding to a
        // multiple of 2^-127) + 28 2^-256 (its MPFR error): 2V is off by less than
        // 2^-126 of their samples' magnitudes, whose sum in double is within
        // N 2^-53 of its value (N < 2^22).
        mpfr_set_d(bound, inexact, MPFR_RNDU);
        mpfr_mul_d(bound, bound, 1.0 + 0x1p-30, MPFR_RNDU);
        mpfr_mul_2si(bound, bound, -126 - shift_, MPFR_RNDU);
        return RoundsToOne(sum.get(), bound);
    }

 private:
    struct Cosine {
        std::uint64_t high, low;  // RN(cos(m pi / 2N) 2^127)
    };
    explicit FixedPointReference(std::size_t n)
        : magnitude_(n), scaled_magnitude_(n), negative_(n) {
        const auto count = static_cast<std::int64_t>(n);
        std::vector<std::unique_ptr<Real>> exact = QuarterCosines(count, 256);
        mpz_t z;
        mpz_init(z);
        for (std::int64_t m = 0; m <= count; ++m) {
            Real scaled(256);
            mpfr_mul_2si(scaled, *exact[static_cast<std::size_t>(m)], 127, MPFR_RNDN);
            mpfr_get_z(z, scaled, MPFR_RNDN);
            std::uint64_t limbs[2] = {0, 0};
            std::size_t words = 0;
            mpz_export(limbs, &words, -1, sizeof(std::uint64_t), 0, 0, z);
            cosines_.push_back({limbs[1], limbs[0]});
        }
        mpz_clear(z);
    }
    int shift_ = 0;
    std::vector<std::uint64_t> magnitude_;
    std::vector<double> scaled_magnitude_;  // the same, as doubles (exact)
    std::vector<unsigned char> negative_;
    std::vector<Cosine> cosines_;
};

// ---- the MPFR reference -----------------------------------------------------

// The direct sum at `precision` bits p. A term's cosine is within 28 2^-p of
// its value where it is irrational (QuarterCosines) and exact where not; each
// product and each addition that MPFR reports inexact is off by at most 2^-p
// of its result, itself at most A = sum |x[j]| over the nonzero weights
// (times 1.01). So 2V is within 2^(1-p) (28 A' + 1.01 A r), A' the sum over
// the irrational cosines and r the count of inexact operations: zero when
// every operation is exact, as at 2400 bits for rational cosines, where sums
// of doubles need at most 2100 + 22 bits.
class MpfrReference {
 public:
    MpfrReference(const std::vector<double> &x, mpfr_prec_t precision)
        : x_(x), precision_(precision), cosines_(QuarterCosines(Size(), precision)) {}

    std::optional<double> Coefficient(std::int64_t k) const {
        const std::int64_t n = Size();
        Real sum(precision_), term(precision_), all(64), irrational(64), bound(64), part(64);
        mpfr_set_zero(sum, 1);
        mpfr_set_zero(all, 1);
        mpfr_set_zero(irrational, 1);
        unsigned long inexact = 0;
        const std::int64_t period = 4 * n;
        const std::int64_t step = (2 * k) % period;
        std::int64_t e = k % period;
        for (std::size_t j = 0; j < x_.size(); ++j) {
            const Fold fold = FoldAngle(e, n);
            e += step;
            if (e >= period) e -= period;
            if (fold.m == n) continue;  // cos(pi / 2) = 0: the term is exactly zero
            const double magnitude = std::fabs(x_[j]);
            mpfr_add_d(all, all, magnitude, MPFR_RNDU);
            if (!RationalCosine(fold.m, n))
                mpfr_add_d(irrational, irrational, magnitude, MPFR_RNDU);
            inexact += mpfr_mul_d(term, *cosines_[static_cast<std::size_t>(fold.m)], x_[j],
                                  MPFR_RNDN) != 0;
            inexact += (fold.negative ? mpfr_sub(sum, sum, term, MPFR_RNDN)
                                      : mpfr_add(sum, sum, term, MPFR_RNDN)) != 0;
        }
        mpfr_mul_2ui(sum, sum, 1, MPFR_RNDN);
        mpfr_mul_ui(bound, irrational, 28, MPFR_RNDU);
        mpfr_mul_ui(part, all, inexact, MPFR_RNDU);
        mpfr_mul_d(part, part, 1.01, MPFR_RNDU);
        mpfr_add(bound, bound, part, MPFR_RNDU);
        mpfr_mul_2si(bound, bound, 1 - static_cast<long>(precision_), MPFR_RNDU);
        return RoundsToOne(sum.get(), bound);
    }

 private:
    std::int64_t Size() const { return static_cast<std::int64_t>(x_.size()); }
    const std::vector<double> &x_;
    mpfr_prec_t precision_;
    std::vector<std::unique_ptr<Real>> cosines_;
};

// The fixed-point sum where it applies, else MPFR at 192 bits; then, unless
// `first_only` (where an exact fact is known and the sum only checks it),
// MPFR at 640 and at 2400 bits, each made only when the one before cannot
// decide.
class Reference {
 public:
    explicit Reference(const std::vector<double> &x) : x_(x), fixed_(FixedPointReference::For(x)) {}
    std::optional<double> Coefficient(std::int64_t k, bool first_only) {
        if (fixed_) {
            if (const std::optional<double> value = fixed_->Coefficient(k)) return value;
        } else {
            if (const std::optional<double> value = Mpfr(0).Coefficient(k)) return value;
        }
        if (first_only) return std::nullopt;
        if (const std::optional<double> value = Mpfr(1).Coefficient(k)) return value;
        return Mpfr(2).Coefficient(k);
    }

 private:
    const MpfrReference &Mpfr(int level) {
        static const mpfr_prec_t kPrecisions[] = {192, 640, 2400};
        if (!mpfr_[level]) mpfr_[level] = std::make_unique<MpfrReference>(x_, kPrecisions[level]);
        return *mpfr_[level];
    }
    const std::vector<double> &x_;
    std::unique_ptr<FixedPointReference> fixed_;
    std::unique_ptr<MpfrReference> mpfr_[3];
};

// ---- exact facts --------------------------------------------------------------

// 2 cos(pi k / 2N) (or, with `reciprocal`, 2 / cos(pi k / 2N)) correctly
// rounded, k < N, by evaluating at rising precisions until the interval of
// the error rounds to one double. The cosine c is within 6 2^-p of its value
// (as in CosineAndSine) and at least sin(pi / 2N) > 1 / N; so 2c is within
// 13 2^-p, and 2 / c, once 6 2^-p < c / 2, within 24 2^-p / c^2 (the cosine's
// error) + 2^-p 2 / c (the division's rounding) < 2^(5-p) / c^2.
double RoundedCosineForm(std::int64_t k, std::int64_t n, bool reciprocal) {
    for (mpfr_prec_t precision = 128; precision <= 8192; precision *= 2) {
        Real angle(precision), value(precision), bound(64);
        Angle(angle, k, n);
        mpfr_cos(value, angle, MPFR_RNDN);
        if (reciprocal) {
            const double c = mpfr_get_d(value, MPFR_RNDD);
            mpfr_ui_div(value, 2, value, MPFR_RNDN);
            mpfr_set_d(bound, 1.0 / (c * c), MPFR_RNDU);  // c > 1 / N, no overflow
            mpfr_mul_d(bound, bound, 1.01, MPFR_RNDU);    // covers the rounding of 1 / c^2
            mpfr_mul_2si(bound, bound, 5 - static_cast<long>(precision), MPFR_RNDU);
        } else {
            mpfr_mul_2ui(value, value, 1, MPFR_RNDN);
            mpfr_set_ui(bound, 13, MPFR_RNDU);
            mpfr_mul_2si(bound, bound, -static_cast<long>(precision), MPFR_RNDU);
        }
        if (const std::optional<double> rounded = RoundsToOne(value, bound)) return *rounded;
    }
    ADD_FAILURE() << "no precision up to 8192 bits rounds the closed form at k = " << k
                  << ", N = " << n;
    return std::numeric_limits<double>::quiet_NaN();
}

// What is known exactly of X[k] for a family's table, or nothing.
std::optional<double> Fact(Family family, std::int64_t n, std::int64_t k) {
    switch (family) {
        case Family::kConstant:  // sum_j cos(pi k (2j + 1) / 2N) = 0 for 0 < k < 2N
            if (k >= 1) return 0.0;
            break;
        case Family::kRamp:  // j + (N - 1 - j) is constant and even k gives mirrored weights
            if (k >= 2 && k % 2 == 0) return 0.0;
            break;
        case Family::kSymmetric:  // the weights of x[j] and x[N-1-j] cancel at odd k
            if (k % 2 == 1) return 0.0;
            break;
        case Family::kAlternating:
            // (-1)^j = sin(pi N (2j + 1) / 2N), and sum_j sin((2j + 1) t) =
            // sin(N t)^2 / sin(t): X[k] = 0 where N + k is even, else
            // 1 / sin(pi (N + k) / 2N) + 1 / sin(pi (N - k) / 2N) = 2 / cos(pi k / 2N).
            if ((n + k) % 2 == 0) return 0.0;
            return RoundedCosineForm(k, n, true);
        case Family::kImpulse:
            return RoundedCosineForm(k, n, false);
        default:
            break;
    }
    return std::nullopt;
}

// ---- the checks -----------------------------------------------------------------

std::string Hex(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

std::vector<double> Exact(const std::vector<double> &samples) {
    std::vector<double> coefficients(samples.size(), std::numeric_limits<double>::quiet_NaN());
    const int status = DCT_II_exact(static_cast<std::int32_t>(samples.size()), samples.data(),
                                    coefficients.data());
    EXPECT_EQ(status, DCT_II_OK);
    return coefficients;
}

// Compares the coefficients `ks` of the table with the references and facts;
// reports the first few mismatches and the count of all.
void ExpectCoefficients(Family family, const std::vector<double> &x,
                        const std::vector<std::int64_t> &ks, const std::string &what) {
    const std::vector<double> got = Exact(x);
    const auto n = static_cast<std::int64_t>(x.size());
    Reference reference(x);
    int mismatches = 0, undecided = 0, facts = 0;
    for (const std::int64_t k : ks) {
        const std::optional<double> fact = Fact(family, n, k);
        const std::optional<double> numeric = reference.Coefficient(k, fact.has_value());
        if (fact && numeric) {
            ASSERT_EQ(Bits(*fact), Bits(*numeric))
                << what << ": the references disagree at X[" << k << "]: fact " << Hex(*fact)
                << ", sum " << Hex(*numeric);
        }
        if (!fact && !numeric) {
            if (++undecided <= 8) std::cout << what << ": undecided X[" << k << "]\n";
            continue;
        }
        facts += fact ? 1 : 0;
        const double expected = fact ? *fact : *numeric;
        const double value = got[static_cast<std::size_t>(k)];
        if (Bits(value) != Bits(expected) && ++mismatches <= 8) {
            ADD_FAILURE() << what << ": X[" << k << "] = " << Hex(value) << ", correctly rounded "
                          << Hex(expected) << (fact ? " (exact fact)" : "");
        }
    }
    EXPECT_EQ(mismatches, 0) << what << ": " << mismatches << " of " << ks.size()
                             << " coefficients wrong";
    EXPECT_EQ(undecided, 0) << what << ": " << undecided
                            << " coefficients that no reference or fact decides";
    std::cout << what << ": " << ks.size() << " coefficients checked, " << facts
              << " of them by exact facts\n";
}

std::vector<std::int64_t> AllIndices(std::int64_t n) {
    std::vector<std::int64_t> ks(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) ks[static_cast<std::size_t>(k)] = k;
    return ks;
}

// k = 0, 1, 2, N/2, N-2, N-1 and `count` more drawn at random.
std::vector<std::int64_t> SampledIndices(std::int64_t n, int count) {
    std::vector<std::int64_t> ks = {0, 1, 2, n / 2, n - 2, n - 1};
    std::mt19937_64 engine(static_cast<std::uint64_t>(n));
    std::uniform_int_distribution<std::int64_t> index(0, n - 1);
    for (int i = 0; i < count; ++i) ks.push_back(index(engine));
    std::sort(ks.begin(), ks.end());
    ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
    return ks;
}

struct FamilyCase {
    Family family;
    std::int64_t n;
    int sampled;  // 0: every coefficient; else this many random k besides the ends
};

std::string CaseName(const FamilyCase &c) {
    return FamilyName(c.family) + "_N" + std::to_string(c.n) + (c.sampled > 0 ? "_sampled" : "");
}

void PrintTo(const FamilyCase &c, std::ostream *os) { *os << CaseName(c); }

class ExactFamilyTest : public ::testing::TestWithParam<FamilyCase> {};

// Builds that run the reference ten times slower or more (unoptimised ones,
// the sanitizers, a cross build under its emulator) let a few hundred
// coefficients stand for all above N = 1024; under an emulator the largest
// sizes are left to the native run.
constexpr int kSampledWhenSlow = 300;
constexpr std::int64_t kLargestUnderEmulator = 65536;

TEST_P(ExactFamilyTest, IsCorrectlyRounded) {
    const FamilyCase &c = GetParam();
    const bool emulated = RunsThroughEmulator();
    if (emulated && c.n > kLargestUnderEmulator) {
        GTEST_SKIP() << "N = " << c.n << " is left to the native run";
    }
    const std::vector<double> x = FamilyTable(c.family, static_cast<std::size_t>(c.n));
    int sampled = c.sampled;
    if ((kSlowBuild || emulated) && c.n > 1024 && (sampled == 0 || sampled > kSampledWhenSlow)) {
        sampled = kSampledWhenSlow;
    }
    ExpectCoefficients(c.family, x, sampled > 0 ? SampledIndices(c.n, sampled) : AllIndices(c.n),
                       CaseName(c));
}

std::string ParamName(const ::testing::TestParamInfo<FamilyCase> &info) {
    return CaseName(info.param);
}

// Every family at many small sizes in one test each: N = 1 and 2, primes,
// odd composites, powers of two.
struct SmallSizes {
    Family family;
};

void PrintTo(const SmallSizes &sizes, std::ostream *os) { *os << FamilyName(sizes.family); }

class ExactFamilySmallTest : public ::testing::TestWithParam<SmallSizes> {};

TEST_P(ExactFamilySmallTest, IsCorrectlyRoundedAtSmallSizes) {
    for (const std::int64_t n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 64, 105, 127, 128}) {
        const Family family = GetParam().family;
        const std::vector<double> x = FamilyTable(family, static_cast<std::size_t>(n));
        ExpectCoefficients(family, x, AllIndices(n), FamilyName(family) + "_N" + std::to_string(n));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, ExactFamilySmallTest,
    ::testing::Values(SmallSizes{Family::kRandom}, SmallSizes{Family::kConstant},
                      SmallSizes{Family::kRamp}, SmallSizes{Family::kAlternating},
                      SmallSizes{Family::kSymmetric}, SmallSizes{Family::kTone},
                      SmallSizes{Family::kTiny}, SmallSizes{Family::kHuge},
                      SmallSizes{Family::kSubnormal}, SmallSizes{Family::kImpulse}),
    [](const ::testing::TestParamInfo<SmallSizes> &info) { return FamilyName(info.param.family); });

// Each family at 1021 and 4093 (primes), 1024 and 4096, every coefficient.
INSTANTIATE_TEST_SUITE_P(
    Families, ExactFamilyTest,
    ::testing::Values(
        FamilyCase{Family::kConstant, 1024, 0}, FamilyCase{Family::kConstant, 4096, 0},
        FamilyCase{Family::kRamp, 1024, 0}, FamilyCase{Family::kRamp, 4096, 0},
        FamilyCase{Family::kAlternating, 1021, 0}, FamilyCase{Family::kAlternating, 1024, 0},
        FamilyCase{Family::kAlternating, 4093, 0}, FamilyCase{Family::kAlternating, 4096, 0},
        FamilyCase{Family::kSymmetric, 1021, 0}, FamilyCase{Family::kSymmetric, 1024, 0},
        FamilyCase{Family::kSymmetric, 4093, 0}, FamilyCase{Family::kSymmetric, 4096, 0},
        FamilyCase{Family::kTone, 1021, 0}, FamilyCase{Family::kTone, 1024, 0},
        FamilyCase{Family::kTiny, 1021, 0}, FamilyCase{Family::kTiny, 1024, 0},
        FamilyCase{Family::kHuge, 1021, 0}, FamilyCase{Family::kHuge, 1024, 0},
        FamilyCase{Family::kSubnormal, 1021, 0}, FamilyCase{Family::kSubnormal, 1024, 0},
        FamilyCase{Family::kImpulse, 1021, 0}, FamilyCase{Family::kImpulse, 1024, 0},
        FamilyCase{Family::kImpulse, 4093, 0}, FamilyCase{Family::kImpulse, 4096, 0}),
    ParamName);

// Random tables at many sizes, every coefficient: primes, odd composites with
// several prime factors (105 = 3 5 7, 1155 = 3 5 7 11, 3003 = 3 7 11 13,
// 15015 = 3 5 7 11 13), powers of two and their neighbours.
INSTANTIATE_TEST_SUITE_P(
    Random, ExactFamilyTest,
    ::testing::Values(FamilyCase{Family::kRandom, 97, 0}, FamilyCase{Family::kRandom, 105, 0},
                      FamilyCase{Family::kRandom, 255, 0}, FamilyCase{Family::kRandom, 256, 0},
                      FamilyCase{Family::kRandom, 1021, 0}, FamilyCase{Family::kRandom, 1024, 0},
                      FamilyCase{Family::kRandom, 1155, 0}, FamilyCase{Family::kRandom, 2047, 0},
                      FamilyCase{Family::kRandom, 3003, 0}, FamilyCase{Family::kRandom, 4093, 0},
                      FamilyCase{Family::kRandom, 4096, 0}, FamilyCase{Family::kRandom, 8191, 0},
                      FamilyCase{Family::kRandom, 15015, 0}),
    ParamName);

// Exact zeros where N has several odd prime factors.
INSTANTIATE_TEST_SUITE_P(OddComposites, ExactFamilyTest,
                         ::testing::Values(FamilyCase{Family::kConstant, 105, 0},
                                           FamilyCase{Family::kSymmetric, 105, 0},
                                           FamilyCase{Family::kRamp, 105, 0},
                                           FamilyCase{Family::kAlternating, 105, 0},
                                           FamilyCase{Family::kSymmetric, 1155, 0},
                                           FamilyCase{Family::kAlternating, 1155, 0}),
                         ParamName);

// Every coefficient of the families at the sizes of the speed table.
INSTANTIATE_TEST_SUITE_P(
    EveryCoefficient, ExactFamilyTest,
    ::testing::Values(
        FamilyCase{Family::kConstant, 1021, 0}, FamilyCase{Family::kConstant, 1155, 0},
        FamilyCase{Family::kConstant, 4093, 0}, FamilyCase{Family::kConstant, 15015, 0},
        FamilyCase{Family::kRamp, 1021, 0}, FamilyCase{Family::kRamp, 1155, 0},
        FamilyCase{Family::kRamp, 4093, 0}, FamilyCase{Family::kRamp, 15015, 0},
        FamilyCase{Family::kSymmetric, 15015, 0}, FamilyCase{Family::kAlternating, 15015, 0},
        FamilyCase{Family::kTone, 4093, 0}, FamilyCase{Family::kTone, 4096, 0},
        FamilyCase{Family::kTiny, 4093, 0}, FamilyCase{Family::kTiny, 4096, 0},
        FamilyCase{Family::kHuge, 4093, 0}, FamilyCase{Family::kHuge, 4096, 0},
        FamilyCase{Family::kSubnormal, 4093, 0}, FamilyCase{Family::kSubnormal, 4096, 0},
        FamilyCase{Family::kRandom, 16384, 0}),
    ParamName);

// Large sizes, a few hundred coefficients each (k = 0, 1, 2, N/2, N-2, N-1 and
// random ones) against the reference for just those k, O(N) each.
INSTANTIATE_TEST_SUITE_P(
    LargeSampled, ExactFamilyTest,
    ::testing::Values(
        FamilyCase{Family::kRandom, 65536, 300}, FamilyCase{Family::kRandom, 65521, 300},
        FamilyCase{Family::kRandom, 1 << 20, 200},
        FamilyCase{Family::kRandom, (1 << 20) - 3, 200},  // a prime
        FamilyCase{Family::kConstant, 1 << 20, 200}, FamilyCase{Family::kSymmetric, 65521, 300},
        FamilyCase{Family::kAlternating, 1 << 20, 200}, FamilyCase{Family::kImpulse, 1 << 20, 200},
        FamilyCase{Family::kSubnormal, 65536, 300},
        FamilyCase{Family::kHuge, 65521, 100},  // MPFR: O(N) at 192 bits a k
        FamilyCase{Family::kTone, 65536, 100}, FamilyCase{Family::kTiny, 65536, 100}),
    ParamName);

// ---- memory -----------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DCT_II_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DCT_II_TEST_SANITIZED 1
#endif
#endif

#ifndef DCT_II_TEST_SANITIZED

// A limit on the address space of a process that runs under an emulator
// (qemu-user, in a cross build) limits the emulator's own memory, not the
// program's: the memory tests then say so and skip.
constexpr const char *kUnderEmulator =
    "under an emulator the address-space limit is the emulator's, not the program's";

// The address space this process has mapped, in bytes.
std::uint64_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// In a child limited to its current address space plus `margin` bytes,
// DCT_II_exact must either return DCT_II_ERROR_MEMORY and leave the block as
// it was (exit status 0), or succeed with the coefficients `expected` (exit
// status 1, allowed only when `expected` is given). Other exit statuses: 10 + s
// for another status s, 3 for a block written on failure, 5 for wrong
// coefficients, 4 when the limit cannot be set.
int CallUnderLimit(const std::vector<double> &samples, std::vector<double> &block,
                   std::uint64_t margin, const std::vector<double> *expected) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(MappedBytes() + margin);
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
        const int status =
            DCT_II_exact(static_cast<std::int32_t>(samples.size()), samples.data(), block.data());
        if (status == DCT_II_OK && expected != nullptr) {
            for (std::size_t k = 0; k < block.size(); ++k) {
                if (Bits(block[k]) != Bits((*expected)[k])) _exit(5);
            }
            _exit(1);
        }
        if (status != DCT_II_ERROR_MEMORY) _exit(10 + status);
        for (std::size_t k = 0; k < block.size(); ++k) {
            if (Bits(block[k]) != Bits(-static_cast<double>(k) - 0.25)) _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return status;
}

// The child's outcome, for a failure message.
std::string Outcome(int status) {
    if (status == -1) return "fork or wait failed";
    if (!WIFEXITED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    switch (const int code = WEXITSTATUS(status)) {
        case 0:
            return "DCT_II_ERROR_MEMORY, block untouched";
        case 1:
            return "success, correct coefficients";
        case 3:
            return "DCT_II_ERROR_MEMORY, but the block was written";
        case 4:
            return "the limit could not be set";
        case 5:
            return "success, wrong coefficients";
        default:
            return code >= 10 ? "status " + std::to_string(code - 10)
                              : "exit status " + std::to_string(code);
    }
}

// The sentinel block: -0.25, -1.25, -2.25, ...
std::vector<double> SentinelBlock(std::size_t n) {
    std::vector<double> block(n);
    for (std::size_t k = 0; k < n; ++k) block[k] = -static_cast<double>(k) - 0.25;
    return block;
}

// N = 2^22: the samples and the block take 32 MiB each, and no correctly
// rounded transform can work in the at most N bytes (2 bits a sample) left
// over; the margins reach failures at different points of the call.
TEST(ExactMemoryTest, AllocationFailureReturnsMemoryErrorAndLeavesTheBlock) {
    if (RunsThroughEmulator()) GTEST_SKIP() << kUnderEmulator;
    const std::size_t n = std::size_t{1} << 22;
    const std::vector<double> samples = RandomSamples(n, 4242);
    std::vector<double> block = SentinelBlock(n);
    for (const std::uint64_t margin :
         {std::uint64_t{0}, std::uint64_t{64} << 10, std::uint64_t{1} << 20, std::uint64_t{n / 2},
          std::uint64_t{n}}) {
        const int status = CallUnderLimit(samples, block, margin, nullptr);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "margin " << margin << " bytes: " << Outcome(status);
    }
}

// Margins rising by 16 KiB from none until the call succeeds, at N = 1024 on
// a symmetric table, whose exact zeros need more working memory after the
// first: each allocation in turn is the one that fails, and each failure must
// be reported and leave the block, until the call has all it needs and gives
// the coefficients it gives without a limit.
TEST(ExactMemoryTest, EveryAllocationFailureIsReported) {
    if (RunsThroughEmulator()) GTEST_SKIP() << kUnderEmulator;
    const std::vector<double> samples = FamilyTable(Family::kSymmetric, 1024);
    const std::vector<double> expected = Exact(samples);
    std::vector<double> block = SentinelBlock(samples.size());
    int failures = 0;
    for (std::uint64_t margin = 0;; margin += 16 << 10) {
        ASSERT_LE(margin, std::uint64_t{64} << 20) << "no success with 64 MiB to spare";
        const int status = CallUnderLimit(samples, block, margin, &expected);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1)
            << "margin " << margin << " bytes: " << Outcome(status);
        if (WEXITSTATUS(status) == 1) break;
        ++failures;
    }
    std::cout << failures << " limits too small, each reported as DCT_II_ERROR_MEMORY\n";
}

// The bytes this process holds from malloc, mapped blocks included.
std::size_t HeldBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// DCT_II_exact(3) promises that the tables kept between calls cover at most
// 24 sizes and 256 MiB. Impulse tables of 26 odd sizes just above 2^16, whose
// tables (about 15 MiB each) together pass both bounds: after every call the
// memory held beyond what the test itself holds stays within 256 MiB (and a
// little for the allocator), while every coefficient sampled is the closed
// form's, and a size whose tables were dropped, or kept, is transformed to
// the same bits again.
TEST(ExactCacheTest, TablesKeptBetweenCallsStayWithinTheirBound) {
    if (RunsThroughEmulator() || kSlowBuild)
        GTEST_SKIP() << "26 transforms at N = 2^16 too slow here";
    constexpr std::size_t kPromisedBytes = std::size_t{256} << 20;
    constexpr std::size_t kAllocatorSlack = std::size_t{4} << 20;
    constexpr int kSizes = 26;
    const std::size_t before = HeldBytes();
    std::vector<double> first, last;
    std::size_t first_tables = 0, most_held = 0;
    for (int i = 0; i < kSizes; ++i) {
        const std::int64_t n = (std::int64_t{1} << 16) + 2 * i + 1;
        std::vector<double> x(static_cast<std::size_t>(n), 0.0);
        x[0] = 1.0;
        std::vector<double> y = Exact(x);
        for (const std::int64_t k : {std::int64_t{0}, std::int64_t{1}, n / 3, n / 2, n - 1}) {
            ASSERT_EQ(Bits(y[static_cast<std::size_t>(k)]), Bits(RoundedCosineForm(k, n, false)))
                << "N = " << n << ", k = " << k << ": " << Hex(y[static_cast<std::size_t>(k)]);
        }
        if (i == 0) first = y;
        if (i == kSizes - 1) last = y;
        x = {};
        y = {};
        const std::size_t now = HeldBytes();
        const std::size_t held = now > before ? now - before : 0;
        if (i == 0) first_tables = held;
        most_held = std::max(most_held, held);
        ASSERT_LE(held, kPromisedBytes + kAllocatorSlack)
            << "after " << i + 1 << " sizes the tables kept hold " << held << " bytes";
    }
    // Otherwise the bound could not have been passed, and the test shows nothing.
    ASSERT_GT(first_tables * kSizes, kPromisedBytes + kPromisedBytes / 4)
        << "the first size's tables take only " << first_tables << " bytes";
    for (const auto &[n, expected] : {std::pair{(std::int64_t{1} << 16) + 1, &first},
                                      std::pair{(std::int64_t{1} << 16) + 2 * kSizes - 1, &last}}) {
        std::vector<double> x(static_cast<std::size_t>(n), 0.0);
        x[0] = 1.0;
        const std::vector<double> again = Exact(x);
        for (std::size_t k = 0; k < again.size(); ++k) {
            ASSERT_EQ(Bits(again[k]), Bits((*expected)[k])) << "N = " << n << ", k = " << k;
        }
    }
    std::cout << "tables of " << kSizes << " sizes, " << first_tables / 1024
              << " KiB each: at most " << most_held / 1024 << " KiB held between calls\n";
}

#else

// The sanitizers reserve far more address space than any useful limit.
TEST(ExactMemoryTest, AllocationFailureReturnsMemoryErrorAndLeavesTheBlock) {
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit allows";
}
TEST(ExactMemoryTest, EveryAllocationFailureIsReported) {
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit allows";
}
// And they keep freed memory back: malloc's count is not the tables'.
TEST(ExactCacheTest, TablesKeptBetweenCallsStayWithinTheirBound) {
    GTEST_SKIP() << "the sanitizers' allocator does not count what malloc holds";
}

#endif  // DCT_II_TEST_SANITIZED

}  // namespace
}  // namespace dct_ii_test
