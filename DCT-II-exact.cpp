// SPDX-License-Identifier: MIT
// DCT_II_exact: the unnormalised type-II discrete cosine transform with every
// coefficient correctly rounded,
//
//   X[k] = 2 * sum_{j=0}^{N-1} x[j] * cos(pi * k * (2j + 1) / (2N)),  k = 0 .. N-1,
//
// the samples taken as exact, pi and the cosines exact, and the exact sum
// rounded once to the nearest double, ties to even. No C-library cosine is
// used, so the bits are the same under every libm, processor, compiler and
// flag set.
//
// Every angle is a multiple e * pi / (2N) with e = k (2j + 1) mod 4N, so one
// table of the 4N cosines of a period serves all N^2 terms. Each coefficient
// then takes one of two paths:
//
//   fast  The sum is formed in double-double arithmetic (error-free products
//         and sums, after Ogita, Rump and Oishi's Dot2), next to a rigorous
//         bound on its error (see FastBound). When the whole interval the
//         bound allows rounds to one double, that double is the answer.
//   slow  Otherwise (the sum lies too close to a rounding boundary, is zero,
//         subnormal or beyond the fast path's range): the samples are grouped
//         exactly by cosine, and MPFR evaluates the sum at doubling
//         precisions, again with a written bound (see SlowBound), until the
//         interval rounds to one double. When it keeps straddling one boundary
//         (zero, or a midpoint between two doubles), an exact test in the
//         cyclotomic field decides whether the sum is that boundary
//         (see SumIsExactly); if so, it rounds as IEEE 754 says for a tie.
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "DCT-II-arguments.h"
#include "DCT-II.h"

static_assert(std::numeric_limits<double>::is_iec559, "needs IEEE-754 double precision");
#if FLT_EVAL_METHOD != 0
#error "excess precision (x87) would break the error-free transformations: use -msse2 -mfpmath=sse"
#endif

namespace {

constexpr double kUnitRoundoff = 0x1p-53;
// The fast path's range: no sum or product of these overflows, and none of
// the error-free transformations underflows (see FastBound).
constexpr double kFastLargest = 0x1p900;
constexpr double kFastSmallest = 0x1p-700;
constexpr std::int32_t kFastLargestCount = INT32_C(1) << 28;
// Working precision of the cosine table, in bits. The table's relative error
// is at most N 2^(2.6 - kTablePrecision) before rounding to double-double
// (see BuildCosineTable), far below the 2^-106 of the rounding itself.
constexpr mpfr_prec_t kTablePrecision = 192;
// Exact sums of doubles: up to 2^31 of them, each a multiple of 2^-1074 below
// 2^1024 in magnitude, fit 2130 bits; the exact test adds 4N such sums.
constexpr mpfr_prec_t kExactPrecision = 2200;
constexpr mpfr_prec_t kTestPrecision = 2300;
constexpr mpfr_prec_t kFirstSlowPrecision = 256;
constexpr mpfr_prec_t kLastSlowPrecision = mpfr_prec_t{1} << 16;

// ---- error-free transformations -------------------------------------------

// a = hi + lo with each half 26 bits wide (Veltkamp), for |a| < 2^996.
struct Halves {
    double hi, lo;
};
Halves Split(const double a) {
    const double scaled = 134217729.0 * a;  // 2^27 + 1
    const double hi = scaled - (scaled - a);
    return {hi, a - hi};
}

// s + t = a + b exactly, s = fl(a + b) (Knuth).
void TwoSum(const double a, const double b, double &s, double &t) {
    s = a + b;
    const double b_part = s - a;
    t = (a - (s - b_part)) + (b - b_part);
}

// ---- memory ----------------------------------------------------------------

// An array from malloc, released on every path out. The routine uses nothing
// of the C++ runtime (no operator new, no exceptions), so that C programs link
// the static library with -lmpfr -lgmp -lm alone.
template <typename T>
class Array {
 public:
    Array() = default;
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;
    ~Array() { std::free(data_); }
    // Zero-filled; false when the memory cannot be had.
    bool Allocate(std::size_t count) {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        if (count > PTRDIFF_MAX / sizeof(T)) return false;  // no object can be that large
        data_ = static_cast<T *>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
        size_ = data_ == nullptr ? 0 : count;
        return data_ != nullptr;
    }
    T &operator[](std::size_t i) { return data_[i]; }
    const T &operator[](std::size_t i) const { return data_[i]; }
    T *data() { return data_; }
    std::size_t size() const { return size_; }

 private:
    T *data_ = nullptr;
    std::size_t size_ = 0;
};

// ---- the cosine table ------------------------------------------------------

// cos(e pi / (2N)) for e in [0, 4N), one period, as hi + lo with hi = RN(c),
// lo = RN(c - hi), and hi split into halves for Dekker's product. One record
// per angle, read together: the angles of a coefficient jump around the table.
struct Cosine {
    double hi, lo, hi_big, hi_small;
};
struct CosineTable {
    std::int64_t period = 0;  // 4N
    Cosine *entries = nullptr;
};

// An MPFR number whose significand lives in a block of ours, so that large
// arrays of them are one allocation that can fail without ending the process.
class MpfrArray {
 public:
    MpfrArray() = default;
    MpfrArray(const MpfrArray &) = delete;
    MpfrArray &operator=(const MpfrArray &) = delete;
    ~MpfrArray() {
        std::free(numbers_);
        std::free(limbs_);
    }
    bool Allocate(std::size_t count, mpfr_prec_t precision) {
        const std::size_t limb_bytes = mpfr_custom_get_size(precision);
        if (count != 0 && limb_bytes > SIZE_MAX / count) return false;
        numbers_ = static_cast<__mpfr_struct *>(std::calloc(count, sizeof(__mpfr_struct)));
        limbs_ = static_cast<unsigned char *>(std::malloc(count * limb_bytes));
        if (numbers_ == nullptr || limbs_ == nullptr) return false;
        for (std::size_t i = 0; i < count; ++i) {
            void *limbs = limbs_ + i * limb_bytes;
            mpfr_custom_init(limbs, precision);
            mpfr_custom_init_set(&numbers_[i], MPFR_ZERO_KIND, 0, precision, limbs);
        }
        count_ = count;
        return true;
    }
    mpfr_ptr operator[](std::size_t i) { return &numbers_[i]; }
    std::size_t size() const { return count_; }

 private:
    __mpfr_struct *numbers_ = nullptr;
    unsigned char *limbs_ = nullptr;
    std::size_t count_ = 0;
};

// Small MPFR temporaries, cleared on every path out.
class Mpfr {
 public:
    explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~Mpfr() { mpfr_clear(value_); }
    Mpfr(const Mpfr &) = delete;
    Mpfr &operator=(const Mpfr &) = delete;
    operator mpfr_ptr() { return value_; }

 private:
    mpfr_t value_;
};

// Where angle e pi / (2N), e in [0, 4N), falls in the first quarter: its
// cosine is sign * cos(m pi / (2N)) with m in [0, N].
struct Quarter {
    std::int64_t m;
    int sign;
};
Quarter ToQuarter(const std::int64_t e, const std::int64_t count) {
    const std::int64_t half_turn = 2 * count;
    const std::int64_t folded = e <= half_turn ? e : 2 * half_turn - e;  // cos(2 pi - a) = cos(a)
    if (folded <= count) return {folded, 1};
    return {half_turn - folded, -1};  // cos(pi - a) = -cos(a)
}

// c = cos(m pi / (2N)) at `precision` bits, for 0 < m < N:
//   theta = RN(RN(RN(pi) m) / (2N)) is within 3.001 2^-precision theta of the
//   exact angle (three relative roundings), theta <= pi / 2, and cos is
//   1-Lipschitz; rounding the cosine adds 2^-precision |c|. So c is within
//   2^(2.6 - precision) of the exact cosine, absolutely.
void QuarterCosine(mpfr_ptr c, mpfr_ptr sine_partner, mpfr_ptr pi, const std::int64_t m,
                   const std::int64_t count, mpfr_ptr theta) {
    mpfr_mul_ui(theta, pi, static_cast<unsigned long>(m), MPFR_RNDN);
    mpfr_div_ui(theta, theta, static_cast<unsigned long>(2 * count), MPFR_RNDN);
    if (sine_partner != nullptr) {
        // sin(m pi / 2N) = cos((N - m) pi / 2N): the same bound holds for it.
        mpfr_sin_cos(sine_partner, c, theta, MPFR_RNDN);
    } else {
        mpfr_cos(c, theta, MPFR_RNDN);
    }
}

void StoreDoubleDouble(mpfr_ptr value, mpfr_ptr scratch, double &hi, double &lo) {
    hi = mpfr_get_d(value, MPFR_RNDN);
    mpfr_sub_d(scratch, value, hi, MPFR_RNDN);  // exact: both are multiples of ulp(value)
    lo = mpfr_get_d(scratch, MPFR_RNDN);
}

// The table's error: hi + lo is within 2^-106 (1 + 2^-52) |c| + 2^-158 |c|
// of the exact cosine c, since |c| >= sin(pi / 2N) >= 1 / N for m < N and
// N < 2^31; below 2^-105.9 |c| in all. cos(0) = 1 and cos(pi / 2) = 0 are set
// exactly.
bool BuildCosineTable(const std::int32_t count, CosineTable &table, Array<Cosine> &storage,
                      Array<double> &quarter) {
    const std::int64_t n = count;
    const std::int64_t period = 4 * n;
    if (!storage.Allocate(static_cast<std::size_t>(period)) ||
        !quarter.Allocate(static_cast<std::size_t>(2 * (n + 1)))) {
        return false;
    }
    table.period = period;
    table.entries = storage.data();
    double *quarter_hi = quarter.data();
    double *quarter_lo = quarter_hi + (n + 1);

    quarter_hi[0] = 1.0;
    quarter_hi[n] = 0.0;
    {
        Mpfr pi(kTablePrecision), theta(kTablePrecision), cosine(kTablePrecision),
            sine(kTablePrecision), scratch(kTablePrecision);
        mpfr_const_pi(pi, MPFR_RNDN);
        for (std::int64_t m = 1; 2 * m <= n; ++m) {
            QuarterCosine(cosine, sine, pi, m, n, theta);
            StoreDoubleDouble(cosine, scratch, quarter_hi[m], quarter_lo[m]);
            if (n - m != m) StoreDoubleDouble(sine, scratch, quarter_hi[n - m], quarter_lo[n - m]);
        }
    }
    for (std::int64_t e = 0; e < period; ++e) {
        const Quarter q = ToQuarter(e, n);
        const auto m = static_cast<std::size_t>(q.m);
        Cosine &entry = table.entries[e];
        entry.hi = q.sign * quarter_hi[m];
        entry.lo = q.sign * quarter_lo[m];
        const Halves halves = Split(entry.hi);
        entry.hi_big = halves.hi;
        entry.hi_small = halves.lo;
    }
    return true;
}

// ---- the fast path ---------------------------------------------------------

// Bound on |2 V - (r + r_error)|, the error of the fast path's sum, where V is
// the exact sum over j of x[j] w[j], w[j] the exact cosine, and the sum was
// formed as below from n terms. With u = 2^-53 and A = sum |x[j] w[j]|:
//   * the table gives w[j] (1 + d), |d| <= 2^-105.9, and x lo is rounded
//     once, |x lo u| <= 2^-105.99 |x w|: together at most 2^-104.9 A;
//   * Dekker's product and TwoSum are exact (no overflow: |x| <= 2^900 and
//     n <= 2^28; no underflow: every nonzero product, error term and sum is a
//     multiple of 2^-1000 or more, since |x| >= 2^-700, |c| >= 2^-28 and lo is
//     a multiple of ulp_192(c)), so sum(p) = S + sum(t) exactly;
//   * the compensation sums z[j] = t[j] + (e[j] + q[j]) in recursive
//     floating-point order, with |t[j]| <= u |S[j]|: its error is at most
//     gamma(n + 2) sum |z[j]| <= 1.01 (n + 2)^2 u^2 A (Ogita, Rump and Oishi,
//     "Accurate sum and dot product", SIAM J. Sci. Comput. 26 (2005), the
//     proof of their Theorem 5.3, with the terms p + e + q here).
// So |V - (S + comp)| <= (2^-104.9 + 1.01 (n + 2)^2 u^2) A; doubled for 2V,
// and with A bounded from its computed value a: A <= a (1 + (n + 3) u).
double FastBound(const std::int64_t n, const double computed_a) {
    const double terms = static_cast<double>(n + 2);
    const double relative = 0x1p-103 + 1.01 * terms * terms * (kUnitRoundoff * kUnitRoundoff);
    const double a_bound = computed_a * (1.0 + static_cast<double>(n + 3) * kUnitRoundoff);
    // The factor 2 of the transform, and a margin for the rounding of this line.
    return 2.0 * relative * a_bound * (1.0 + 0x1p-40);
}

// The double nearest to every point of [r + error - bound, r + error + bound],
// if there is one: written to `result`; false when the interval reaches a
// rounding boundary (or r is zero, when the sign is in doubt).
bool RoundsToOne(const double r, const double error, const double bound, double &result) {
    if (r == 0.0 || !std::isfinite(r)) return false;
    const double gap_up = std::nextafter(r, std::numeric_limits<double>::infinity()) - r;
    const double gap_down = r - std::nextafter(r, -std::numeric_limits<double>::infinity());
    if (!std::isfinite(gap_up) || !std::isfinite(gap_down)) return false;
    // Within half a gap on each side of r. Every operation below is exact or
    // rounds by a relative 2^-53 at most, which the margins of 2^-50 cover.
    const double reach = 2.0 * bound * (1.0 + 0x1p-50);
    const bool below_up = 2.0 * error + reach < gap_up * (1.0 - 0x1p-50);
    const bool above_down = reach - 2.0 * error < gap_down * (1.0 - 0x1p-50);
    if (!below_up || !above_down) return false;
    result = r;
    return true;
}

// ---- the slow path ---------------------------------------------------------

// The samples grouped by cosine for one coefficient: V = sum over m < N of
// a[m] cos(m pi / 2N), each a[m] an exact sum of signed samples.
class SlowPath {
 public:
    SlowPath(std::int32_t count, const double *samples) : count_(count), samples_(samples) {}
    bool Allocate() {
        return sums_.Allocate(static_cast<std::size_t>(count_), kExactPrecision) &&
               test_.Allocate(static_cast<std::size_t>(4 * static_cast<std::int64_t>(count_)),
                              kTestPrecision);
    }
    // DCT_II_OK with the rounded coefficient k, DCT_II_ERROR_MEMORY or
    // DCT_II_ERROR_UNDECIDED.
    int Coefficient(std::int32_t k, double &result);

 private:
    void Group(std::int32_t k);
    // Sets `exact`; false when its memory cannot be had.
    bool SumIsExactly(mpfr_ptr target, bool &exact);

    std::int32_t count_;
    const double *samples_;
    MpfrArray sums_;  // a[m], m in [0, N)
    MpfrArray test_;  // the exact test's coefficients, 4N of them
};

void SlowPath::Group(const std::int32_t k) {
    const std::int64_t n = count_;
    for (std::size_t m = 0; m < sums_.size(); ++m) mpfr_set_zero(sums_[m], 1);
    const std::int64_t period = 4 * n;
    const std::int64_t step = (2 * static_cast<std::int64_t>(k)) % period;
    std::int64_t e = k % period;
    for (std::int64_t j = 0; j < n; ++j) {
        const Quarter q = ToQuarter(e, n);
        if (q.m < n) {  // cos(pi / 2) = 0: that sample does not count
            const auto m = static_cast<std::size_t>(q.m);
            const double x = q.sign * samples_[j];
            mpfr_add_d(sums_[m], sums_[m], x, MPFR_RNDN);  // exact at kExactPrecision
        }
        e += step;
        if (e >= period) e -= period;
    }
}

// Whether 2V = sum_m a[m] (z^m + z^-m) equals `target` exactly, z = exp(2 pi i / 4N):
// the polynomial P(x) = sum_m a[m] (x^m + x^(4N - m)) - target must vanish at
// z, a primitive n-th root of unity, n = 4N. Write n = s q' with q' = rad(n) =
// 2 q, q odd and squarefree. The powers x^r, r < s, are a basis of Q(z) over
// Q(z^s), so P(z) = 0 iff each P_r(y) = sum_t P[r + s t] y^t vanishes at the
// primitive 2q-th root y = z^s. As y = -w with w a primitive q-th root, that
// is sum_u g[u] w^u = 0 with g[u] = sum over t = u mod q of (-1)^t P_r[t].
// Q(w) is the tensor product of the Q(w_p), p | q, and u -> (u mod p)_p
// carries w^u to the product of primitive p-th roots w_p^(u mod p); each
// factor has the basis w_p^0 .. w_p^(p-2), with w_p^(p-1) = -(1 + ... +
// w_p^(p-2)). Eliminating each index p - 1 in turn leaves the coordinates,
// all zero iff the sum is zero. Only additions of exact numbers are involved.
bool SlowPath::SumIsExactly(mpfr_ptr target, bool &exact) {
    const std::int64_t n = 4 * static_cast<std::int64_t>(count_);
    std::int64_t primes[10];  // of q: at most 9 distinct odd primes below 2^31
    std::size_t prime_count = 0;
    std::int64_t q = 1;
    {
        std::int64_t rest = count_;
        while (rest % 2 == 0) rest /= 2;
        for (std::int64_t p = 3; p * p <= rest; p += 2) {
            if (rest % p == 0) {
                primes[prime_count++] = p;
                q *= p;
                while (rest % p == 0) rest /= p;
            }
        }
        if (rest > 1) {
            primes[prime_count++] = rest;
            q *= rest;
        }
    }
    const std::int64_t s = n / (2 * q);

    // P's coefficients, by power of z.
    for (std::size_t i = 0; i < test_.size(); ++i) mpfr_set_zero(test_[i], 1);
    for (std::int64_t m = 0; m < count_; ++m) {
        mpfr_ptr a = sums_[static_cast<std::size_t>(m)];
        mpfr_add(test_[static_cast<std::size_t>(m)], test_[static_cast<std::size_t>(m)], a,
                 MPFR_RNDN);
        const std::size_t mirror = static_cast<std::size_t>((n - m) % n);
        mpfr_add(test_[mirror], test_[mirror], a, MPFR_RNDN);
    }
    mpfr_sub(test_[0], test_[0], target, MPFR_RNDN);

    // Mixed-radix strides of the tensor index (u mod p) over the primes of q.
    std::int64_t strides[10];
    std::int64_t stride = 1;
    for (std::size_t i = 0; i < prime_count; ++i) {
        strides[i] = stride;
        stride *= primes[i];
    }
    Array<std::int64_t> index_of;
    Array<mpfr_ptr> g;
    if (!index_of.Allocate(static_cast<std::size_t>(q)) ||
        !g.Allocate(static_cast<std::size_t>(q))) {
        return false;
    }
    for (std::int64_t u = 0; u < q; ++u) {
        std::int64_t index = 0;
        for (std::size_t i = 0; i < prime_count; ++i) index += (u % primes[i]) * strides[i];
        index_of[static_cast<std::size_t>(u)] = index;
    }

    // g[u] is built in place of P_r[u] (t = u), taking in P_r[u + q] (t = u + q).
    exact = false;
    for (std::int64_t r = 0; r < s; ++r) {
        for (std::int64_t u = 0; u < q; ++u) {
            mpfr_ptr low = test_[static_cast<std::size_t>(r + s * u)];
            mpfr_ptr high = test_[static_cast<std::size_t>(r + s * (u + q))];
            // (-1)^u low + (-1)^(u + q) high, with q odd.
            mpfr_sub(low, low, high, MPFR_RNDN);
            if (u % 2 != 0) mpfr_neg(low, low, MPFR_RNDN);
            g[static_cast<std::size_t>(index_of[static_cast<std::size_t>(u)])] = low;
        }
        for (std::size_t i = 0; i < prime_count; ++i) {
            const std::int64_t p = primes[i];
            for (std::int64_t index = 0; index < q; ++index) {
                if ((index / strides[i]) % p != p - 1) continue;
                mpfr_ptr last = g[static_cast<std::size_t>(index)];
                for (std::int64_t v = 1; v < p; ++v) {
                    mpfr_ptr other = g[static_cast<std::size_t>(index - v * strides[i])];
                    mpfr_sub(other, other, last, MPFR_RNDN);
                }
                mpfr_set_zero(last, 1);
            }
        }
        for (std::int64_t i = 0; i < q; ++i) {
            if (!mpfr_zero_p(g[static_cast<std::size_t>(i)])) return true;
        }
    }
    exact = true;
    return true;
}

// The rounding boundary between two neighbouring results d1 < d2 of a
// rounding to nearest: zero between -0 and +0, the overflow threshold
// (DBL_MAX + ulp / 2) next to an infinity, their midpoint otherwise.
bool BoundaryBetween(const double d1, const double d2, mpfr_ptr boundary) {
    if (d1 == 0.0 && d2 == 0.0) {
        if (!std::signbit(d1) || std::signbit(d2)) return false;
        mpfr_set_zero(boundary, 1);
        return true;
    }
    if (std::isinf(d1) || std::isinf(d2)) {
        const double finite = std::isinf(d2) ? d1 : d2;
        if (std::fabs(finite) != DBL_MAX || std::signbit(finite) != std::signbit(d1 + d2)) {
            return false;
        }
        mpfr_set_d(boundary, finite, MPFR_RNDN);
        mpfr_t half_ulp;
        mpfr_init2(half_ulp, 64);
        mpfr_set_ui_2exp(half_ulp, 1, 970, MPFR_RNDN);
        if (std::signbit(finite)) mpfr_neg(half_ulp, half_ulp, MPFR_RNDN);
        mpfr_add(boundary, boundary, half_ulp, MPFR_RNDN);
        mpfr_clear(half_ulp);
        return true;
    }
    // Neighbours in the order ... -min, -0, +0, min ...: of one sign, one step apart.
    const double above = std::nextafter(d1, std::numeric_limits<double>::infinity());
    if (std::signbit(d1) != std::signbit(d2) || above != d2) return false;
    mpfr_set_d(boundary, d1, MPFR_RNDN);
    mpfr_add_d(boundary, boundary, d2, MPFR_RNDN);  // exact at kExactPrecision
    mpfr_div_2ui(boundary, boundary, 1, MPFR_RNDN);
    return true;
}

// The result of a sum that is exactly the boundary between d1 and d2: +0 for
// zero, the infinity at the overflow threshold, else the even neighbour.
double RoundTie(const double d1, const double d2) {
    if (d1 == 0.0 && d2 == 0.0) return +0.0;
    if (std::isinf(d1)) return d1;
    if (std::isinf(d2)) return d2;
    std::uint64_t bits;
    std::memcpy(&bits, &d1, sizeof bits);
    return (bits & 1u) == 0 ? d1 : d2;
}

// Bound on |2V - 2 sum(RN(a[m] c[m]))| at precision p, over the K nonzero
// a[m]: each c[m] is within 2^(2.6 - p) of its cosine (QuarterCosine) or
// exact, the product rounds by 2^-p |a c|, so a term is off by at most
// 2^(3 - p) |a|; the recursive sum of K terms adds at most 1.01 K 2^-p
// sum |a|. In all (K + 8) 2^(1 - p) sum |a|, doubled for 2V.
void SlowBound(mpfr_ptr bound, mpfr_ptr sum_of_magnitudes, const long terms,
               const mpfr_prec_t precision) {
    mpfr_mul_ui(bound, sum_of_magnitudes, static_cast<unsigned long>(terms + 8), MPFR_RNDU);
    mpfr_mul_2si(bound, bound, 2 - static_cast<long>(precision), MPFR_RNDU);
}

int SlowPath::Coefficient(const std::int32_t k, double &result) {
    Group(k);
    const std::int64_t n = count_;
    Mpfr magnitudes(64);
    mpfr_set_zero(magnitudes, 1);
    long terms = 0;
    for (std::size_t m = 0; m < sums_.size(); ++m) {
        if (mpfr_zero_p(sums_[m])) continue;
        ++terms;
        if (mpfr_sgn(sums_[m]) > 0) {
            mpfr_add(magnitudes, magnitudes, sums_[m], MPFR_RNDU);
        } else {
            mpfr_sub(magnitudes, magnitudes, sums_[m], MPFR_RNDU);
        }
    }
    if (terms == 0) {
        result = +0.0;  // an exact zero, whatever the signs of the zeros summed
        return DCT_II_OK;
    }

    Mpfr boundary(kExactPrecision), untested(kExactPrecision);
    bool have_untested = false;
    for (mpfr_prec_t precision = kFirstSlowPrecision; precision <= kLastSlowPrecision;
         precision *= 2) {
        Mpfr pi(precision), theta(precision), cosine(precision), term(precision), sum(precision),
            bound(precision), low(precision), high(precision);
        mpfr_const_pi(pi, MPFR_RNDN);
        mpfr_set_zero(sum, 1);
        for (std::size_t m = 0; m < sums_.size(); ++m) {
            if (mpfr_zero_p(sums_[m])) continue;
            if (m == 0) {
                mpfr_set(term, sums_[m], MPFR_RNDN);
            } else {
                QuarterCosine(cosine, nullptr, pi, static_cast<std::int64_t>(m), n, theta);
                mpfr_mul(term, sums_[m], cosine, MPFR_RNDN);
            }
            mpfr_add(sum, sum, term, MPFR_RNDN);
        }
        mpfr_mul_2ui(sum, sum, 1, MPFR_RNDN);  // 2V, exact
        SlowBound(bound, magnitudes, terms, precision);
        mpfr_sub(low, sum, bound, MPFR_RNDD);
        mpfr_add(high, sum, bound, MPFR_RNDU);
        const double d1 = mpfr_get_d(low, MPFR_RNDN);
        const double d2 = mpfr_get_d(high, MPFR_RNDN);
        std::uint64_t bits1, bits2;
        std::memcpy(&bits1, &d1, sizeof bits1);
        std::memcpy(&bits2, &d2, sizeof bits2);
        if (bits1 == bits2) {
            result = d1;
            return DCT_II_OK;
        }
        if (!BoundaryBetween(d1, d2, boundary)) continue;                 // too wide yet
        if (have_untested && mpfr_equal_p(boundary, untested)) continue;  // known not exact
        bool exact = false;
        if (!SumIsExactly(boundary, exact)) return DCT_II_ERROR_MEMORY;
        if (exact) {
            result = RoundTie(d1, d2);
            return DCT_II_OK;
        }
        mpfr_set(untested, boundary, MPFR_RNDN);
        have_untested = true;
    }
    return DCT_II_ERROR_UNDECIDED;
}

// ---- special values --------------------------------------------------------

// Coefficient k of a table holding an infinity: IEEE 754 on the exact terms.
// A weight that is exactly zero (e = N mod 2N) gives Inf * 0 = NaN; opposite
// infinities give NaN; otherwise the infinity's sign times the weight's.
double InfiniteCoefficient(const std::int32_t count, const double *samples, const std::int32_t k,
                           const CosineTable &table) {
    const std::int64_t n = count;
    const std::int64_t period = 4 * n;
    const std::int64_t step = (2 * static_cast<std::int64_t>(k)) % period;
    std::int64_t e = k % period;
    bool positive = false, negative = false;
    for (std::int64_t j = 0; j < n; ++j) {
        if (std::isinf(samples[j])) {
            if (e % (2 * n) == n) return std::numeric_limits<double>::quiet_NaN();
            const bool sign = std::signbit(samples[j]) != std::signbit(table.entries[e].hi);
            (sign ? negative : positive) = true;
        }
        e += step;
        if (e >= period) e -= period;
    }
    if (positive && negative) return std::numeric_limits<double>::quiet_NaN();
    return positive ? std::numeric_limits<double>::infinity()
                    : -std::numeric_limits<double>::infinity();
}

int Transform(const std::int32_t count, const double *samples, double *coefficients) {
    bool any_nan = false, any_infinity = false;
    double largest = 0.0, smallest = std::numeric_limits<double>::infinity();
    for (std::int32_t j = 0; j < count; ++j) {
        const double magnitude = std::fabs(samples[j]);
        if (std::isnan(magnitude)) any_nan = true;
        if (std::isinf(magnitude)) any_infinity = true;
        if (magnitude > largest) largest = magnitude;
        if (magnitude != 0.0 && magnitude < smallest) smallest = magnitude;
    }
    // The results go to a block of ours first, so that the caller's block is
    // untouched when the routine fails.
    Array<double> results;
    if (!results.Allocate(static_cast<std::size_t>(count))) return DCT_II_ERROR_MEMORY;
    if (any_nan) {
        for (std::size_t k = 0; k < results.size(); ++k) {
            results[k] = std::numeric_limits<double>::quiet_NaN();
        }
        std::memcpy(coefficients, results.data(), results.size() * sizeof(double));
        return DCT_II_OK;
    }
    Array<Cosine> table_storage;
    Array<double> quarter_storage;
    CosineTable table;
    Array<double> sample_big, sample_small;
    if (!BuildCosineTable(count, table, table_storage, quarter_storage) ||
        !sample_big.Allocate(static_cast<std::size_t>(count)) ||
        !sample_small.Allocate(static_cast<std::size_t>(count))) {
        return DCT_II_ERROR_MEMORY;
    }
    const bool fast = !any_infinity && largest <= kFastLargest &&
                      (largest == 0.0 || smallest >= kFastSmallest) && count <= kFastLargestCount;
    if (fast) {
        for (std::int32_t j = 0; j < count; ++j) {
            const Halves halves = Split(samples[j]);
            sample_big[static_cast<std::size_t>(j)] = halves.hi;
            sample_small[static_cast<std::size_t>(j)] = halves.lo;
        }
    }

    SlowPath slow(count, samples);
    bool slow_ready = false;
    const std::int64_t n = count;
    const std::int64_t period = table.period;
    for (std::int32_t k = 0; k < count; ++k) {
        double &result = results[static_cast<std::size_t>(k)];
        if (any_infinity) {
            result = InfiniteCoefficient(count, samples, k, table);
            continue;
        }
        if (fast) {
            const std::int64_t step = (2 * static_cast<std::int64_t>(k)) % period;
            std::int64_t e = k % period;
            double sum = 0.0, compensation = 0.0, magnitude = 0.0;
            for (std::int64_t j = 0; j < n; ++j) {
                const double x = samples[j];
                const double x_big = sample_big[static_cast<std::size_t>(j)];
                const double x_small = sample_small[static_cast<std::size_t>(j)];
                const Cosine &c = table.entries[e];
                // Dekker: x hi = product + product_error exactly.
                const double product = x * c.hi;
                const double product_error =
                    ((x_big * c.hi_big - product) + x_big * c.hi_small + x_small * c.hi_big) +
                    x_small * c.hi_small;
                const double tail = x * c.lo;
                double new_sum, sum_error;
                TwoSum(sum, product, new_sum, sum_error);
                sum = new_sum;
                compensation = compensation + (sum_error + (product_error + tail));
                magnitude = magnitude + std::fabs(x) * std::fabs(c.hi);
                e += step;
                if (e >= period) e -= period;
            }
            if (magnitude == 0.0) {
                result = +0.0;  // every term exactly zero
                continue;
            }
            double r, r_error;
            TwoSum(2.0 * sum, 2.0 * compensation, r, r_error);
            if (RoundsToOne(r, r_error, FastBound(n, magnitude), result)) continue;
        }
        if (!slow_ready) {
            if (!slow.Allocate()) return DCT_II_ERROR_MEMORY;
            slow_ready = true;
        }
        const int status = slow.Coefficient(k, result);
        if (status != DCT_II_OK) return status;
    }
    std::memcpy(coefficients, results.data(), results.size() * sizeof(double));
    return DCT_II_OK;
}

}  // namespace

// C linkage comes from the declaration in DCT-II.h.
int DCT_II_exact(const std::int32_t count, const double *const samples,
                 double *const coefficients) {
    const int arguments = dct_ii_internal::ArgumentStatus(count, samples, coefficients);
    if (arguments != DCT_II_OK || count == 0) return arguments;
    const int status = Transform(count, samples, coefficients);
    // MPFR keeps pi cached per thread; leave nothing behind in the caller's thread.
    mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    return status;
}
