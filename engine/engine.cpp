// SPDX-License-Identifier: MIT
// The engine's driver; its argument is at the head of engine.h.
#include "engine/engine.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "DCT-II.h"
#include "engine/bound.h"
#include "engine/decide.h"
#include "engine/exact.h"
#include "engine/last_resort.h"
#include "engine/tables.h"
#include "engine/transform.h"

static_assert(std::numeric_limits<double>::is_iec559, "needs IEEE-754 double precision");
#if FLT_EVAL_METHOD != 0
#error "excess precision (x87) would break the decision step: use -msse2 -mfpmath=sse"
#endif

namespace dct_ii_engine {

namespace {

using dct_ii_engine::Limb;

constexpr int kBandGap = 64;
constexpr std::size_t kShares = 64;  // exact shares of bands kept, at most

// An array, zero-filled, released on every path out. Small ones live inside
// the object: a call on a small table then asks the allocator for nothing.
// The routine uses nothing of the C++ runtime (no operator new, no
// exceptions), so that C programs link the static library with MPFR, GMP and
// the maths library alone.
template <typename T>
class Array {
 public:
    Array() = default;
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;
    ~Array() { Release(); }
    bool Allocate(std::size_t count) {
        Release();
        if (count * sizeof(T) <= sizeof inline_) {
            // Only what the call uses: zeroing the whole buffer of every
            // array was a sixth of a small table's time.
            std::memset(static_cast<void *>(inline_), 0, count * sizeof(T));
            data_ = reinterpret_cast<T *>(inline_);
            return true;
        }
        if (count > PTRDIFF_MAX / sizeof(T)) return false;  // no object can be that large
        data_ = static_cast<T *>(std::calloc(count, sizeof(T)));
        return data_ != nullptr;
    }
    T &operator[](std::size_t i) { return data_[i]; }
    const T &operator[](std::size_t i) const { return data_[i]; }
    T *data() { return data_; }

 private:
    void Release() {
        if (data_ != reinterpret_cast<T *>(inline_)) std::free(data_);
        data_ = nullptr;
    }
    alignas(16) unsigned char inline_[512];
    T *data_ = nullptr;
};

// Output k of a table holding an infinity: IEEE 754 on the exact terms. A
// weight that is exactly zero gives Inf * 0 = NaN; opposite infinities give
// NaN; otherwise the infinity's sign times the weight's (the output's
// factor is positive).
double InfiniteOutput(const Shape &shape, const double *samples, const std::int64_t k) {
    bool positive = false, negative = false;
    for (std::int64_t j = 0; j < shape.count; ++j) {
        if (std::isinf(samples[j])) {
            bool flip = false;
            const std::int64_t m =
                dct_ii_engine::FoldAngle(shape, dct_ii_engine::Angle(shape, j, k), flip);
            if (m == shape.plan_count) return std::numeric_limits<double>::quiet_NaN();
            const bool sign = std::signbit(samples[j]) != flip;
            (sign ? negative : positive) = true;
        }
    }
    if (positive && negative) return std::numeric_limits<double>::quiet_NaN();
    return positive ? std::numeric_limits<double>::infinity()
                    : -std::numeric_limits<double>::infinity();
}

struct Band {
    std::int64_t first, size;  // its members: order[first .. first + size)
    int top;                   // every |x| < 2^top
};

// The exponents of one class's terms (exact.h), in [0, order).
struct ClassFrame {
    std::int64_t order, spread;
    // The shift that divides by i: zeta^(o/4) = i for zeta = exp(2 pi i u' / o)
    // when u' = 1 mod 4, o the order (the outputs of u' = 3 take the value
    // negated: OrbitKey).
    std::int64_t shift;
    // zeta^v = exp(+-2 pi i / 8) for zeta = exp(2 pi i u' / order): v = (order/8)
    // (+-u' mod 8), the key's (u'^2 = 1 mod 8), and zeta^v + zeta^-v = sqrt(2).
    std::int64_t v;
    // Exponents reduced into [0, order) by at most two additions, e and shift
    // being there already: a division a term cost a small table a tenth of
    // its time.
    std::int64_t Reduced(std::int64_t f) const {
        if (f < 0) f += order;
        return f < 0 ? f + order : f;
    }
    // The pair z^e +- z^-e of a sample, divided by i for the sine.
    std::int64_t Plus(const std::int64_t e) const { return Reduced(e - shift); }
    std::int64_t Minus(const std::int64_t e) const { return Reduced(-e - shift); }
    // For a weight of sqrt(2), (sqrt(2)/2)(z^e + z^-e) = (1/2)(z^v + z^-v)(z^e + z^-e).
    void RootExponents(const std::int64_t e, std::int64_t (&f)[4]) const {
        const std::int64_t raw[4] = {e + v, e - v, -e + v, -e - v};
        for (int i = 0; i < 4; ++i) f[i] = Reduced(raw[i] < order ? raw[i] : raw[i] - order);
    }
};

// The samples' sums by d kept for FoldedSums, within a budget of limbs; each
// entry owns its block.
class FoldCache {
 public:
    FoldCache() = default;
    FoldCache(const FoldCache &) = delete;
    FoldCache &operator=(const FoldCache &) = delete;
    ~FoldCache() {
        for (int i = 0; i < count_; ++i) std::free(sums_[i]);
        std::free(last_);
    }
    // The least d' kept that d divides, or 0.
    std::int64_t LeastMultiple(const std::int64_t d, const Limb *&sums) const {
        std::int64_t best = 0;
        for (int i = 0; i < count_; ++i) {
            if (d_[i] % d == 0 && (best == 0 || d_[i] < best)) {
                best = d_[i];
                sums = sums_[i];
            }
        }
        return best;
    }
    // Keeps `sums` (d x limbs), making room within the budget by freeing the
    // largest d kept, which serve the fewest of the smaller d to come; the
    // caller reads the sums until the next call.
    const Limb *Keep(const std::int64_t d, Limb *sums, const std::size_t limbs,
                     const std::size_t budget) {
        while (count_ != 0 && (count_ == kEntries || used_ + limbs > budget)) {
            int largest = 0;
            for (int i = 1; i < count_; ++i) {
                if (d_[i] > d_[largest]) largest = i;
            }
            if (d_[largest] < d) break;  // keep the smaller ones instead
            std::free(sums_[largest]);
            used_ -= limbs_[largest];
            --count_;
            d_[largest] = d_[count_];
            sums_[largest] = sums_[count_];
            limbs_[largest] = limbs_[count_];
        }
        if (count_ == kEntries || used_ + limbs > budget) {
            std::free(last_);
            last_ = sums;
            return sums;
        }
        d_[count_] = d;
        sums_[count_] = sums;
        limbs_[count_++] = limbs;
        used_ += limbs;
        return sums;
    }

 private:
    static constexpr int kEntries = 64;
    std::int64_t d_[kEntries] = {};
    Limb *sums_[kEntries] = {};
    std::size_t limbs_[kEntries] = {};
    int count_ = 0;
    std::size_t used_ = 0;
    Limb *last_ = nullptr;
};

// A band's exact share of the coefficients of one orbit, where it is rational.
struct ExactShare {
    std::int64_t band, orbit;
    double hi, lo, error;  // in the band's units at the current precision
    Limb value[dct_ii_engine::kMaxExactLimbs];
    int limbs;
    long unit_power;
};

std::int64_t Gcd(std::int64_t a, std::int64_t b) {
    while (b != 0) {
        const std::int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// The exact sum r + d of two doubles times 2^scale, rounded once.
bool RoundSum(const double r, const double d, const int scale, double &result) {
    int er = 0, ed = 0;
    const double fr = std::frexp(r, &er), fd = std::frexp(d, &ed);
    const auto mr = static_cast<std::int64_t>(std::ldexp(fr, 53));
    const auto md = static_cast<std::int64_t>(std::ldexp(fd, 53));
    const long pr = er - 53, pd = ed - 53;
    const long low = d == 0.0 ? pr : (pr < pd ? pr : pd);
    const long high = (d == 0.0 || pr > pd ? pr : pd) + 55;
    const int limbs = static_cast<int>((high - low) / 64 + 2);
    if (limbs > dct_ii_engine::kMaxExactLimbs) return false;
    Limb value[dct_ii_engine::kMaxExactLimbs] = {};
    // value = mr 2^(pr - low) + md 2^(pd - low), in two's complement.
    if (r != 0.0) dct_ii_engine::AddScaledInteger(value, limbs, mr, pr - low);
    if (d != 0.0) dct_ii_engine::AddScaledInteger(value, limbs, md, pd - low);
    result = dct_ii_engine::RoundInteger(value, limbs, low + scale);
    return true;
}

// The double that every point of [r + e - b, r + e + b] 2^scale rounds to,
// if there is one; power_of_two is 2^scale where that is a normal double, else 0.
bool Decide(const double r, const double e, const double b, const int scale,
            const double power_of_two, double &result) {
    double candidate;
    if (dct_ii_engine::RoundsToOne(r, e, b, candidate)) {
        // A power of two within the normal range scales exactly; the result
        // is checked to be normal below.
        const double scaled =
            power_of_two != 0.0 ? candidate * power_of_two : std::ldexp(candidate, scale);
        if (std::fabs(scaled) >= 0x1p-1021 && std::fabs(scaled) <= 0x1p1023) {
            result = scaled;
            return true;
        }
    }
    if (!std::isfinite(r) || !std::isfinite(e) || !std::isfinite(b)) return false;
    // Near the subnormals or the overflow threshold the grid of doubles is not
    // the scaled one: round both ends exactly. Elsewhere the test above has
    // said all there is.
    const double reach = std::fabs(r) + std::fabs(e) + b;
    const bool tiny = std::ldexp(reach, scale) <= 0x1p-1021;
    const bool huge = std::ldexp(std::fabs(r) - std::fabs(e) - b, scale) >= 0x1p1022;
    if (!tiny && !huge) return false;
    const double below =
        std::nextafter(e - b * (1.0 + 0x1p-50), -std::numeric_limits<double>::infinity());
    const double above =
        std::nextafter(e + b * (1.0 + 0x1p-50), std::numeric_limits<double>::infinity());
    double low, high;
    if (!RoundSum(r, below, scale, low) || !RoundSum(r, above, scale, high)) return false;
    if (std::memcmp(&low, &high, sizeof low) != 0) return false;
    result = low;
    return true;
}

// A rational y on the lattice (2^unit / root) Z (last_resort.h), known to lie
// in [r + e - b, r + e + b] 2^scale: when that interval is narrower than a
// quarter step, y is the lattice point L 2^unit / root nearest r + e, and is
// rounded exactly from it. L comes from the exact integers m_r root and m_e
// root (r = m_r 2^E_r, |m_r| < 2^53, root < 2^63, so each fits 128 bits),
// aligned on units of 2^-20 while both stay below 2^124: the truncations
// there are below 2^-19 in all, far inside the quarter. False when the
// interval is too wide or L too large.
bool OnLattice(const double r, const double e, const double b, const int scale,
               const std::uint64_t root, const long unit, double &result) {
#if !defined(__SIZEOF_INT128__)
    // No 128-bit integers on this target: the last resort finds the point.
    (void)r, (void)e, (void)b, (void)scale, (void)root, (void)unit, (void)result;
    return false;
#else
    const double steps = dct_ii_engine::Up(std::ldexp(
        dct_ii_engine::Up(b * static_cast<double>(root)), scale - static_cast<int>(unit) + 3));
    if (!(steps < 1.0)) return false;  // 2 b in steps below 1/4
    __extension__ typedef __int128 Wide;
    Wide sum = 0;
    for (const double part : {r, e}) {
        if (part == 0.0) continue;
        int exponent = 0;
        const double f = std::frexp(part, &exponent);
        const auto m = static_cast<std::int64_t>(std::ldexp(f, 53));
        const Wide product = static_cast<Wide>(m) * static_cast<Wide>(root);
        const long product_bits = 53 + 64 - __builtin_clzll(root);  // at most 117
        const long shift = static_cast<long>(exponent) - 53 + scale - unit + 20;
        if (shift >= 0) {
            if (shift + product_bits > 124) return false;  // left to the last resort
            sum += product * (Wide{1} << shift);
        } else if (shift > -120) {
            sum += product >> -shift;  // floor: off by less than one 2^-20
        }
    }
    const Wide lattice_point = (sum + (Wide{1} << 19)) >> 20;  // the nearest integer
    Limb limbs[3];
    limbs[0] = static_cast<Limb>(lattice_point);
    limbs[1] = static_cast<Limb>(static_cast<dct_ii_engine::WideLimb>(lattice_point) >> 64);
    limbs[2] = lattice_point < 0 ? ~Limb{0} : 0;
    result = dct_ii_engine::RoundQuotient(limbs, 3, unit, root);
    return true;
#endif
}

// The index of 1/sqrt(root) among the plan's constants: root = C, 2C or 4C.
int RootIndex(const std::uint64_t root, const std::int64_t plan_count) {
    const std::uint64_t ratio = root / static_cast<std::uint64_t>(plan_count);
    return ratio == 1 ? 1 : ratio == 2 ? 2 : 3;
}

class Engine {
 public:
    Engine(const Shape &shape, const Scaling scaling, const double *samples, double *results,
           bool *exact_zero)
        : shape_(shape),
          scaling_(scaling),
          n_(shape.count),
          samples_(samples),
          results_(results),
          exact_zero_(exact_zero) {}
    int Run();

 private:
    bool Split();
    template <int L>
    int Level(bool first);
    bool TestOrbits(bool narrow_only);
    std::int64_t OrbitKey(std::int64_t k, bool *negated = nullptr) const;
    std::int64_t TermOrder(std::int64_t key) const;
    ClassFrame FrameOf(std::int64_t key) const;
    int TermPower(std::int32_t j) const;
    bool IntegerCosines(std::int64_t d) const;
    std::int64_t IntegerCosineTerms(std::int64_t d, const std::int32_t *members,
                                    std::int64_t member_count, ExactTerm *terms) const;
    std::int64_t OrbitTerms(std::int64_t k, const std::int32_t *members, std::int64_t member_count,
                            ExactTerm *terms) const;
    bool FoldsClass(std::int64_t key, std::int64_t nonzero);
    bool FoldedClassValue(std::int64_t key, std::int64_t nonzero, Limb *value, bool &rational);
    const Limb *FoldedSums(std::int64_t d, std::int64_t nonzero);
    void SettleClass(std::int64_t k, double exact, bool zero);
    void SettleLattice();
    OutputScale ScaleOf(std::int64_t k) const;

    Shape shape_;
    Scaling scaling_;
    std::int64_t n_;
    const double *samples_;
    double *results_;
    bool *exact_zero_;  // or null
    Array<std::int64_t> significand_;
    Array<int> power_;
    Array<std::int32_t> order_;  // nonzero samples, by band
    Array<Band> bands_;
    std::int64_t band_count_ = 0;
    Array<bool> open_;
    Array<bool> wide_;             // open, away from zero, and wider than a few gaps
    Array<std::uint64_t> tested_;  // a bit by orbit key
    Array<std::int64_t> keys_;     // OrbitKey(k) of the outputs open at the first test
    Array<bool> negated_;          // and whether each is its class's value negated
    Array<ExactTerm> terms_;
    Array<bool> lattice_;  // rational through an irrational factor (last_resort.h)
    Array<long> lattice_unit_;
    std::int64_t open_count_ = 0;
    Array<ExactShare> shares_;
    std::int64_t share_count_ = 0;
    // FoldedSums: the limbs and unit of every class's sums, the sums kept by
    // d, the samples of weight sqrt(2), and R's coefficients.
    enum class FoldState { kUnset, kReady, kUnusable };
    static constexpr std::int64_t kRootSamples = 4;  // the ends, at most
    FoldState fold_state_ = FoldState::kUnset;
    int fold_limbs_ = 0;
    long fold_unit_ = 0;
    FoldCache folds_;
    Array<std::int32_t> root_samples_;
    std::int64_t root_sample_count_ = 0;
    Array<Limb> coefficients_;
    std::size_t coefficient_count_ = 0;
    Array<double> hi_, lo_, bound_;  // the combined coefficients, in units of 2^scale_
    int scale_ = 0;
};

// Outputs by the d of their class, the largest first, then by index: one
// order on every C library (qsort has no context argument: the keys go
// through this, set by the one call that sorts).
thread_local const std::int64_t *sort_keys = nullptr;
int CompareByDivisor(const void *a, const void *b) {
    const std::int64_t ka = *static_cast<const std::int64_t *>(a);
    const std::int64_t kb = *static_cast<const std::int64_t *>(b);
    const std::int64_t da = sort_keys[ka] / 8, db = sort_keys[kb] / 8;
    if (da != db) return da > db ? -1 : 1;
    return ka != kb ? (ka < kb ? -1 : 1) : 0;
}

int CompareByBinade(const void *a, const void *b, const int *binade) {
    const int ea = binade[*static_cast<const std::int32_t *>(a)];
    const int eb = binade[*static_cast<const std::int32_t *>(b)];
    return ea != eb ? (ea > eb ? -1 : 1) : 0;
}
thread_local const int *sort_binades = nullptr;
int CompareBinades(const void *a, const void *b) { return CompareByBinade(a, b, sort_binades); }

bool Engine::Split() {
    const auto count = static_cast<std::size_t>(n_);
    Array<int> binade;
    if (!significand_.Allocate(count) || !power_.Allocate(count) || !order_.Allocate(count) ||
        !binade.Allocate(count) || !bands_.Allocate(count) || !open_.Allocate(count) ||
        !wide_.Allocate(count) || !hi_.Allocate(count) || !lo_.Allocate(count) ||
        !lattice_.Allocate(count) || !lattice_unit_.Allocate(count) || !bound_.Allocate(count)) {
        return false;
    }
    std::int64_t nonzero = 0;
    for (std::int64_t j = 0; j < n_; ++j) {
        // x = m 2^(e - 53), 2^52 <= |m| < 2^53: from the bits of a normal
        // double (its biased exponent b gives e = b - 1022), through frexp for
        // a subnormal or zero.
        std::uint64_t bits;
        std::memcpy(&bits, &samples_[j], sizeof bits);
        const int biased = static_cast<int>((bits >> 52) & 0x7ff);
        int e = 0;
        std::int64_t m;
        if (biased != 0) {
            m = static_cast<std::int64_t>((bits & ((std::uint64_t{1} << 52) - 1)) |
                                          (std::uint64_t{1} << 52));
            e = biased - 1022;
        } else {
            m = static_cast<std::int64_t>(std::ldexp(std::fabs(std::frexp(samples_[j], &e)), 53));
        }
        significand_[j] = (bits >> 63) != 0 ? -m : m;
        power_[j] = e - 53;
        binade[j] = e;
        if (samples_[j] != 0.0) order_[nonzero++] = static_cast<std::int32_t>(j);
    }
    int highest = 0, lowest = 0;
    for (std::int64_t i = 0; i < nonzero; ++i) {
        const int e = binade[order_[i]];
        if (i == 0 || e > highest) highest = e;
        if (i == 0 || e < lowest) lowest = e;
    }
    // One band needs no sorting; its top is the highest binade.
    if (nonzero != 0 && highest - lowest <= kBandGap) {
        bands_[band_count_++] = {0, nonzero, highest};
        return true;
    }
    sort_binades = binade.data();
    std::qsort(order_.data(), static_cast<std::size_t>(nonzero), sizeof(std::int32_t),
               CompareBinades);
    sort_binades = nullptr;
    for (std::int64_t i = 0; i < nonzero; ++i) {
        const int e = binade[order_[i]];
        if (i == 0 || binade[order_[i - 1]] - e > kBandGap) {
            bands_[band_count_++] = {i, 0, e};
        }
        ++bands_[band_count_ - 1].size;
    }
    return true;
}

// Transforms every band at L limbs, combines them with the exact shares known,
// and decides what it can among the open coefficients.
template <int L>
int Engine::Level(const bool first) {
    using dct_ii_engine::Plan;
    const dct_ii_engine::CacheKey key{shape_.plan_count, dct_ii_engine::PlanSpan(shape_), L};
    auto *plan = static_cast<Plan<L> *>(dct_ii_engine::CacheAcquire(key));
    bool cached = plan != nullptr;
    if (plan == nullptr) {
        Plan<L> *made = dct_ii_engine::MakePlan<L>(key.count, key.span);
        if (made == nullptr) return DCT_II_ERROR_MEMORY;
        plan = static_cast<Plan<L> *>(
            dct_ii_engine::CacheInsert(key, made, made->bytes, dct_ii_engine::FreePlan<L>));
        cached = plan != nullptr;
        if (plan == nullptr) plan = made;  // the cache is full of tables in use
    }
    int status = DCT_II_OK;
    Array<dct_ii_engine::Fixed<L>> value;
    Array<double> bound;
    const auto count = static_cast<std::size_t>(n_);
    if (!value.Allocate(count) || !bound.Allocate(count)) status = DCT_II_ERROR_MEMORY;
    for (std::int64_t k = 0; k < n_; ++k) {
        hi_[k] = lo_[k] = bound_[k] = 0.0;
    }
    for (std::int64_t b = 0; status == DCT_II_OK && b < band_count_; ++b) {
        const Band &band = bands_[b];
        dct_ii_engine::BandResult<L> result;
        result.value = value.data();
        result.bound =
            dct_ii_engine::UsesDirectSum(*plan, shape_, band.size) ? bound.data() : nullptr;
        if (!dct_ii_engine::TransformBand<L>(*plan, shape_, significand_.data(), power_.data(),
                                             order_.data() + band.first, band.size, band.top,
                                             result)) {
            status = DCT_II_ERROR_MEMORY;
            break;
        }
        // The outputs' factor 1 / D (the same for all), floored once in the
        // fixed point: the bound shrinks with the value and gains one unit.
        const std::uint64_t divisor = ScaleOf(0).divisor;
        if (divisor != 1) {
            const double d = static_cast<double>(divisor);
            for (std::int64_t k = 0; k < n_; ++k) {
                if (!first && !open_[k]) continue;
                value[k] = dct_ii_engine::DivideFloor(value[k], divisor);
                if (result.bound != nullptr)
                    result.bound[k] = dct_ii_engine::Up(result.bound[k] / d + 1.0);
            }
            result.uniform_bound = dct_ii_engine::Up(result.uniform_bound / d + 1.0);
        }
        // The factor 1/sqrt(root), a held constant (tables.h): the floor and the
        // constant's error on a value below 2^(64L-3), 1.5 units, and the bound
        // times the factor.
        if (scaling_ == Scaling::kOrtho || scaling_ == Scaling::kOrthoUniform) {
            double largest = 0.0;
            for (std::int64_t k = 0; k < n_; ++k) {
                const std::uint64_t root = ScaleOf(k).root;
                const double factor = dct_ii_engine::Up(1.0 / std::sqrt(static_cast<double>(root)));
                if (factor > largest) largest = factor;
                if (!first && !open_[k]) continue;
                value[k] = dct_ii_engine::MulTwiddleFloor(
                    value[k], plan->constants[RootIndex(root, shape_.plan_count)]);
                if (result.bound != nullptr)
                    result.bound[k] = dct_ii_engine::Up(
                        dct_ii_engine::Up(result.bound[k] * factor * (1.0 + 0x1p-60)) + 1.5);
            }
            result.uniform_bound = dct_ii_engine::Up(
                dct_ii_engine::Up(result.uniform_bound * largest * (1.0 + 0x1p-60)) + 1.5);
        }
        if (b == 0) scale_ = result.exponent;
        const int shift = result.exponent - scale_;
        // Converting to the first band's units may lose bits below 2^-1074 there.
        const double underflow = shift < 0 ? 0x1p-1072 : 0.0;
        for (std::int64_t k = 0; k < n_; ++k) {
            if (!first && !open_[k]) continue;
            double h, l, error;
            const ExactShare *share = nullptr;
            // Only where there are shares: the orbit's divisions cost a small
            // table a tenth of its time.
            if (share_count_ != 0) {
                const std::int64_t orbit = keys_[k];
                for (std::int64_t s = 0; s < share_count_; ++s) {
                    if (shares_[s].band == b && shares_[s].orbit == orbit) share = &shares_[s];
                }
            }
            double band_bound;
            if (share != nullptr) {
                h = std::ldexp(share->hi, static_cast<int>(share->unit_power) - scale_);
                l = std::ldexp(share->lo, static_cast<int>(share->unit_power) - scale_);
                error = std::ldexp(share->error, static_cast<int>(share->unit_power) - scale_);
                band_bound = 0.0;
                if (negated_[k]) {
                    h = -h;
                    l = -l;
                }
            } else {
                dct_ii_engine::ToDoubleDouble<L>(value[k], h, l, error);
                band_bound = result.bound != nullptr ? result.bound[k] : result.uniform_bound;
                if (shift != 0) {
                    h = std::ldexp(h, shift);
                    l = std::ldexp(l, shift);
                    error = std::ldexp(error, shift);
                    band_bound = std::ldexp(band_bound, shift);
                }
            }
            // hi + lo += h + l: the sum of the leading parts is exact (TwoSum),
            // the low parts are added in double, each addition off by at most
            // 2^-53 of its result, which the bound takes in as 2^-52 of the
            // sum of magnitudes.
            const double s = hi_[k] + h;
            const double v = s - hi_[k];
            const double t = (hi_[k] - (s - v)) + (h - v);
            const double low = lo_[k] + (t + l);
            const double rounding = (std::fabs(lo_[k]) + std::fabs(t) + std::fabs(l)) * 0x1p-51;
            hi_[k] = s;
            lo_[k] = low;
            bound_[k] = dct_ii_engine::Up(
                bound_[k] + dct_ii_engine::Up(band_bound + error + rounding + underflow));
        }
    }
    if (status == DCT_II_OK) {
        const double power_of_two =
            scale_ >= -1022 && scale_ <= 1023 ? std::ldexp(1.0, scale_) : 0.0;
        open_count_ = 0;
        for (std::int64_t k = 0; k < n_; ++k) {
            if (!first && !open_[k]) continue;
            // hi + lo: as r + e with r = fl(hi + lo) and e the rest, exactly.
            const double r = hi_[k] + lo_[k];
            const double v = r - hi_[k];
            const double e = (hi_[k] - (r - v)) + (lo_[k] - v);
            double decided;
            open_[k] = !Decide(r, e, bound_[k], scale_, power_of_two, decided);
            if (open_[k] && lattice_[k])
                open_[k] =
                    !OnLattice(r, e, bound_[k], scale_, ScaleOf(k).root, lattice_unit_[k], decided);
            if (!open_[k]) results_[k] = decided;
            // An interval clear of zero and many gaps wide is not a tie: more
            // precision, not the exact test, will settle it.
            wide_[k] = false;
            if (open_[k]) {
                const double gap =
                    std::nextafter(std::fabs(r), std::numeric_limits<double>::infinity()) -
                    std::fabs(r);
                wide_[k] = std::fabs(r) > std::fabs(e) + bound_[k] && bound_[k] > 4.0 * gap;
            }
            open_count_ += open_[k] ? 1 : 0;
        }
    }
    if (cached) {
        dct_ii_engine::CacheRelease(key);
    } else {
        dct_ii_engine::FreePlan<L>(plan);
    }
    return status;
}

OutputScale Engine::ScaleOf(const std::int64_t k) const {
    // The logical size: 2N for types II and III, C for the others.
    const bool doubled =
        shape_.sum == dct_ii_engine::Sum::kCosineII || shape_.sum == dct_ii_engine::Sum::kCosineIII;
    const auto logical =
        static_cast<std::uint64_t>(doubled ? 2 * shape_.plan_count : shape_.plan_count);
    OutputScale scale{1, 1, false, 0};
    if (scaling_ == Scaling::kForward) scale.divisor = logical;
    if (scaling_ == Scaling::kOrthoUniform) scale.root = logical;
    if (scaling_ == Scaling::kOrtho) {
        // The end factors 1/sqrt(2): y[0] and y[N-1] of the DCT-I, y[0] of
        // the DCT-II.
        const bool end = (shape_.sum == dct_ii_engine::Sum::kCosineI && (k == 0 || k == n_ - 1)) ||
                         (shape_.sum == dct_ii_engine::Sum::kCosineII && k == 0);
        scale.root = end ? 2 * logical : logical;
    }
    return scale;
}

// The class of output k (exact.h): 8 d, plus 1 for a sine, or u' mod 8 up
// to its sign where sqrt(2) weights are (u' = u or u + d, whichever is odd):
// outputs of one class are Galois conjugates by maps that fix sqrt(2), so
// that one test serves them all. u' and -u' mod 8 give one v up to its sign,
// the same terms, and one sqrt(2) = zeta^v + zeta^-v, fixed by the map u' ->
// -u'. A sine's y = sigma(R) / i is sigma(R / i) where sigma fixes i (u' = 1
// mod 4) and -sigma(R / i) where it sends i to -i (u' = 3): one class, its
// value R / i, negated at the outputs `negated` marks.
std::int64_t Engine::OrbitKey(const std::int64_t k, bool *negated) const {
    const std::int64_t period = 4 * shape_.plan_count;
    const std::int64_t b = dct_ii_engine::OutputFactor(shape_, k) % period;
    const std::int64_t g = Gcd(b, period);
    const std::int64_t d = period / g;
    std::int64_t u = b / g;
    if (u % 2 == 0) u += d;  // d is odd then
    if (negated != nullptr) *negated = shape_.sine && u % 4 == 3;
    if (shape_.rooted) return 8 * d + (u % 8 > 4 ? 8 - u % 8 : u % 8);
    return 8 * d + (shape_.sine ? 1 : 0);
}

// The order of the root the class's terms are written in: d, or lcm(d, 8)
// where sqrt(2) = zeta^v + zeta^-v is needed, or lcm(d, 4) for the sine's i.
std::int64_t Engine::TermOrder(const std::int64_t key) const {
    const std::int64_t d = key / 8;
    if (IntegerCosines(d)) return 1;  // the terms are rational already
    if (shape_.rooted) return d * 8 / Gcd(d, 8);
    return shape_.sine ? d * 4 / Gcd(d, 4) : d;
}

ClassFrame Engine::FrameOf(const std::int64_t key) const {
    const std::int64_t order = TermOrder(key);
    return {order, order / (key / 8), shape_.sine ? order / 4 : 0,
            shape_.rooted ? (order / 8) * (key % 8) % order : 0};
}

// The terms of R for output k's class (exact.h): two a sample (one, or none
// for the sine, where both fall on one power), four for a sample of weight
// sqrt(2); returns how many.
std::int64_t Engine::OrbitTerms(const std::int64_t k, const std::int32_t *members,
                                const std::int64_t member_count, ExactTerm *terms) const {
    const std::int64_t key = OrbitKey(k);
    const std::int64_t d = key / 8;
    if (IntegerCosines(d)) return IntegerCosineTerms(d, members, member_count, terms);
    const ClassFrame frame = FrameOf(key);
    const dct_ii_engine::Divisor classes(d);
    std::int64_t count = 0;
    for (std::int64_t i = 0; i < member_count; ++i) {
        const std::int32_t j = members[i];
        const std::int64_t e =
            classes.Remainder(dct_ii_engine::SampleFactor(shape_, j)) * frame.spread;
        const std::int64_t m = significand_[j];
        const int p = TermPower(j);
        if (dct_ii_engine::RootWeight(shape_, j)) {
            std::int64_t f[4];
            frame.RootExponents(e, f);
            for (const std::int64_t exponent : f) terms[count++] = {m, p, exponent};
            continue;
        }
        const std::int64_t plus = frame.Plus(e), minus = frame.Minus(e);
        if (plus == minus) {
            // 2e = 0 mod the order (always so for the sine's d <= 2): the
            // pair is one term of twice the value, or none for the sine.
            if (!shape_.sine) terms[count++] = {m, p + 1, plus};
            continue;
        }
        terms[count++] = {m, p, plus};
        terms[count++] = {shape_.sine ? -m : m, p, minus};
    }
    return count;
}

// The sums S[rho] = sum of m 2^(TermPower(j) - unit) over the samples j of
// weight 1 or 1/2 with SampleFactor(j) = rho mod d, rho < d: a class's terms
// (OrbitTerms) take their exponents from SampleFactor(j) mod d alone, so R
// follows from these d sums. For d' a multiple of d, S_d[rho] is the sum of
// S_d'[rho'] over rho' = rho mod d, exactly: folded from the least multiple
// kept when that is cheaper than a pass over the samples. Every sum is a
// partial sum of the terms of any class, within the limbs ExactLimbs gives
// for all of them (fold_limbs_). Null when memory cannot be had.
const Limb *Engine::FoldedSums(const std::int64_t d, const std::int64_t nonzero) {
    const auto limbs = static_cast<std::size_t>(fold_limbs_);
    auto *sums =
        static_cast<Limb *>(std::calloc(static_cast<std::size_t>(d) * limbs, sizeof(Limb)));
    if (sums == nullptr) return nullptr;
    const Limb *parent = nullptr;
    const std::int64_t multiple = folds_.LeastMultiple(d, parent);
    // A fold adds d' sums of a few limbs, a pass adds each sample at a shift
    // (measured: the fold wins up to about two sums a sample).
    if (multiple != 0 && multiple <= 2 * nonzero + 64) {
        for (std::int64_t rho = 0, folded = 0; rho < multiple; ++rho) {
            dct_ii_engine::AddLimbs(sums + static_cast<std::size_t>(folded) * limbs,
                                    parent + static_cast<std::size_t>(rho) * limbs, fold_limbs_,
                                    false);
            if (++folded == d) folded = 0;
        }
    } else {
        const dct_ii_engine::Divisor classes(d);
        for (std::int64_t i = 0; i < nonzero; ++i) {
            const std::int32_t j = order_[static_cast<std::size_t>(i)];
            if (dct_ii_engine::RootWeight(shape_, j)) continue;
            const std::int64_t rho = classes.Remainder(dct_ii_engine::SampleFactor(shape_, j));
            dct_ii_engine::AddScaledInteger(sums + static_cast<std::size_t>(rho) * limbs,
                                            fold_limbs_, significand_[j],
                                            TermPower(j) - fold_unit_);
        }
    }
    // Kept up to twice the limbs the samples' own sums would take.
    return folds_.Keep(d, sums, static_cast<std::size_t>(d) * limbs,
                       2 * static_cast<std::size_t>(nonzero + 64) * limbs);
}

// Whether class `key` is tested from FoldedSums: where R's coefficients
// number at most two a sample (beyond 4096 limbs). The first call sets the
// limbs and unit of every class's sums, and finds the samples of weight
// sqrt(2).
bool Engine::FoldsClass(const std::int64_t key, const std::int64_t nonzero) {
    if (fold_state_ == FoldState::kUnset) {
        fold_state_ = FoldState::kUnusable;
        long lowest = 0, highest = 0;
        for (std::int64_t i = 0; i < nonzero; ++i) {
            const std::int32_t j = order_[static_cast<std::size_t>(i)];
            const long low = TermPower(j);
            const std::int64_t m = significand_[j];
            const long high =
                low + 1 + dct_ii_engine::BitLength(static_cast<std::uint64_t>(m < 0 ? -m : m));
            if (i == 0 || low < lowest) lowest = low;
            if (i == 0 || high > highest) highest = high;
        }
        // At most four terms a sample (OrbitTerms).
        dct_ii_engine::ExactLimbsOfRange(lowest, highest, 4 * nonzero, nonzero != 0, fold_limbs_,
                                         fold_unit_);
        if (fold_limbs_ > dct_ii_engine::kMaxExactLimbs || !root_samples_.Allocate(kRootSamples))
            return false;  // the terms' own route for every class
        for (std::int64_t i = 0; i < nonzero; ++i) {
            const std::int32_t j = order_[static_cast<std::size_t>(i)];
            if (!dct_ii_engine::RootWeight(shape_, j)) continue;
            if (root_sample_count_ == kRootSamples) return false;
            root_samples_[static_cast<std::size_t>(root_sample_count_++)] = j;
        }
        fold_state_ = FoldState::kReady;
    }
    return fold_state_ == FoldState::kReady &&
           static_cast<double>(TermOrder(key)) * fold_limbs_ <=
               2.0 * static_cast<double>(nonzero) * fold_limbs_ + 4096.0;
}

// R(zeta) of the class `key` (not of integer cosines) from FoldedSums, in
// the unit fold_unit_ with fold_limbs_ limbs: each S[rho] at the exponents
// e - shift and -e - shift of OrbitTerms, e = rho spread, negated at the
// second for the sine; a pair on one exponent adds twice there, as
// OrbitTerms's term of twice the value, or cancels for the sine. The
// samples of weight sqrt(2) add their four terms each, as there.
bool Engine::FoldedClassValue(const std::int64_t key, const std::int64_t nonzero, Limb *value,
                              bool &rational) {
    const std::int64_t d = key / 8;
    const ClassFrame frame = FrameOf(key);
    const Limb *sums = FoldedSums(d, nonzero);
    if (sums == nullptr) return false;
    const auto limbs = static_cast<std::size_t>(fold_limbs_);
    const auto needed = static_cast<std::size_t>(frame.order) * limbs;
    if (needed > coefficient_count_) {
        if (!coefficients_.Allocate(needed)) return false;
        coefficient_count_ = needed;
    } else {
        std::memset(coefficients_.data(), 0, needed * sizeof(Limb));
    }
    Limb *coefficients = coefficients_.data();
    const auto at = [coefficients, limbs](const std::int64_t e) {
        return coefficients + static_cast<std::size_t>(e) * limbs;
    };
    for (std::int64_t rho = 0; rho < d; ++rho) {
        const Limb *sum = sums + static_cast<std::size_t>(rho) * limbs;
        if (dct_ii_engine::AllZero(sum, fold_limbs_)) continue;
        const std::int64_t e = rho * frame.spread;
        dct_ii_engine::AddLimbs(at(frame.Plus(e)), sum, fold_limbs_, false);
        dct_ii_engine::AddLimbs(at(frame.Minus(e)), sum, fold_limbs_, shape_.sine);
    }
    const dct_ii_engine::Divisor classes(d);
    for (std::int64_t i = 0; i < root_sample_count_; ++i) {
        const std::int32_t j = root_samples_[static_cast<std::size_t>(i)];
        std::int64_t f[4];
        frame.RootExponents(
            classes.Remainder(dct_ii_engine::SampleFactor(shape_, j)) * frame.spread, f);
        for (const std::int64_t exponent : f)
            dct_ii_engine::AddScaledInteger(at(exponent), fold_limbs_, significand_[j],
                                            TermPower(j) - fold_unit_);
    }
    return dct_ii_engine::CyclotomicValueOfCoefficients(coefficients, frame.order, fold_limbs_,
                                                        value, rational);
}

// The power of two of sample j's terms: w/2 = 1/2 for a weight of 1, one
// power less, exactly.
int Engine::TermPower(const std::int32_t j) const {
    return power_[j] - (dct_ii_engine::HalfWeight(shape_, j) ? 1 : 0);
}

// Whether zeta^e + zeta^-e = 2 cos(2 pi e / d) is an integer for every e,
// as it is for d = 1, 2, 3, 4 and 6 alone: the cosine sums of those classes
// (the DCT-I's y[0], y[N-1] and y[(N-1)/3] among them) are rational without
// a test, each sample's pair of terms one term of that integer weight.
bool Engine::IntegerCosines(const std::int64_t d) const {
    return !shape_.sine && !shape_.rooted && (d <= 4 || d == 6);
}

// The class's terms for IntegerCosines(d), all of exponent 0 (TermOrder 1):
// the pair m 2^p (zeta^e + zeta^-e) as one term m 2^p times 2 cos(2 pi e / d),
// none where that weight is 0.
std::int64_t Engine::IntegerCosineTerms(const std::int64_t d, const std::int32_t *members,
                                        const std::int64_t member_count, ExactTerm *terms) const {
    // 2 cos(2 pi e / d) for e in [0, d): 0, +-1, or +-2 (one power up).
    static constexpr int kTwiceCosine[7][6] = {
        {}, {2}, {2, -2}, {2, -1, -1}, {2, 0, -2, 0}, {}, {2, 1, -1, -2, -1, 1}};
    std::int64_t count = 0;
    const dct_ii_engine::Divisor classes(d);
    for (std::int64_t i = 0; i < member_count; ++i) {
        const std::int32_t j = members[i];
        const int weight =
            kTwiceCosine[d][classes.Remainder(dct_ii_engine::SampleFactor(shape_, j))];
        if (weight == 0) continue;
        const std::int64_t m = significand_[j];
        const int p = TermPower(j);
        terms[count++] = {weight < 0 ? -m : m, weight == 2 || weight == -2 ? p + 1 : p, 0};
    }
    return count;
}

// Rounds, from the last level's intervals, the open outputs that the exact
// tests have just put on a lattice, where those intervals already pin them.
void Engine::SettleLattice() {
    for (std::int64_t k = 0; k < n_; ++k) {
        if (!open_[k] || !lattice_[k]) continue;
        const double r = hi_[k] + lo_[k];
        const double v = r - hi_[k];
        const double e = (hi_[k] - (r - v)) + (lo_[k] - v);
        double decided;
        if (OnLattice(r, e, bound_[k], scale_, ScaleOf(k).root, lattice_unit_[k], decided)) {
            results_[k] = decided;
            open_[k] = false;
            --open_count_;
        }
    }
}

// Settles every open output of k's class as `exact` (its negation where
// negated_ says), an exact zero (+0.0 at every output) or not.
void Engine::SettleClass(const std::int64_t k, const double exact, const bool zero) {
    const std::int64_t key = keys_[k];
    for (std::int64_t i = k; i < n_; ++i) {
        if (open_[i] && keys_[i] == key) {
            results_[i] = negated_[i] && !zero ? -exact : exact;
            if (exact_zero_ != nullptr) exact_zero_[i] = zero;
            open_[i] = false;
            --open_count_;
        }
    }
}

// Decides the open outputs of every class that is rational, marks those
// that are rational through an irrational factor for the last resort, and
// notes the exact share of each band in the others.
bool Engine::TestOrbits(const bool narrow_only) {
    const auto keys = static_cast<std::size_t>(32 * shape_.plan_count + 8);
    // A bit a key: the keys run to 32 C, and a call zeroes what it takes.
    if (tested_.data() == nullptr && !tested_.Allocate(keys / 64 + 1)) return false;
    std::int64_t nonzero = 0;
    for (std::int64_t b = 0; b < band_count_; ++b) nonzero += bands_[b].size;
    // The terms of a class, made only where a class needs them: for the
    // folded classes they would be the largest block of the call.
    const auto terms = [this, nonzero]() -> ExactTerm * {
        if (terms_.data() == nullptr && !terms_.Allocate(static_cast<std::size_t>(2 * nonzero + 4)))
            return nullptr;
        return terms_.data();
    };
    // The keys of the open outputs, once: settling a class compares the key
    // of every later one. No output opens after the first test.
    if (keys_.data() == nullptr) {
        if (!keys_.Allocate(static_cast<std::size_t>(n_)) ||
            !negated_.Allocate(static_cast<std::size_t>(n_)))
            return false;
        for (std::int64_t k = 0; k < n_; ++k) keys_[k] = open_[k] ? OrbitKey(k, &negated_[k]) : -1;
    }
    // The first output of each class to test, the largest d first, so that
    // the sums of a d fold from those of its multiples (FoldedSums).
    Array<std::int64_t> firsts;
    if (!firsts.Allocate(static_cast<std::size_t>(n_))) return false;
    std::size_t first_count = 0;
    for (std::int64_t k = 0; k < n_; ++k) {
        if (!open_[k]) continue;
        const std::int64_t orbit = keys_[k];
        std::uint64_t &word = tested_[static_cast<std::size_t>(orbit) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (static_cast<std::uint64_t>(orbit) % 64);
        if ((word & bit) != 0 || (narrow_only && wide_[k])) continue;
        word |= bit;
        firsts[first_count++] = k;
    }
    sort_keys = keys_.data();
    std::qsort(firsts.data(), first_count, sizeof(std::int64_t), CompareByDivisor);
    for (std::size_t f = 0; f < first_count; ++f) {
        const std::int64_t k = firsts[f];
        if (!open_[k]) continue;
        const std::int64_t orbit = keys_[k];
        const std::int64_t order = TermOrder(orbit);
        int limbs = 0;
        long unit_power = 0;
        bool rational = false;
        Limb value[dct_ii_engine::kMaxExactLimbs];
        // The terms themselves for the integer cosines, for a class whose R
        // has more than about two coefficients a sample (the largest d of a
        // table, or of a sparse one: its sums would take more memory than
        // its terms, for no fewer additions), and where the root-line test
        // needs them.
        std::int64_t count = -1;
        if (IntegerCosines(orbit / 8) || !FoldsClass(orbit, nonzero)) {
            if (terms() == nullptr) return false;
            count = OrbitTerms(k, order_.data(), nonzero, terms_.data());
            dct_ii_engine::ExactLimbs(terms_.data(), count, limbs, unit_power);
            if (limbs > dct_ii_engine::kMaxExactLimbs) return false;
            if (!dct_ii_engine::CyclotomicValue(terms_.data(), count, order, limbs, unit_power,
                                                value, rational))
                return false;
        } else {
            if (!FoldedClassValue(orbit, nonzero, value, rational)) return false;
            limbs = fold_limbs_;
            unit_power = fold_unit_;
        }
        const OutputScale scale = ScaleOf(k);
        if (scale.root != 1) {
            // y = R(zeta) / (m sqrt(r)), r squarefree.
            std::int64_t m = 1, r = 1;
            dct_ii_engine::SquarefreeSplit(static_cast<std::int64_t>(scale.root), m, r);
            bool zero = rational;
            for (int i = 0; zero && i < limbs; ++i) zero = value[i] == 0;
            if (rational && (r == 1 || zero)) {
                SettleClass(k,
                            dct_ii_engine::RoundQuotient(value, limbs, unit_power,
                                                         static_cast<std::uint64_t>(m)),
                            zero);
            } else if (!rational && r > 1) {
                // Rational y needs R(zeta) on the line of sqrt(r); then y is a
                // multiple of 2^unit_power / root (last_resort.h).
                bool on_line = false;
                if (terms() == nullptr) return false;
                if (count < 0) count = OrbitTerms(k, order_.data(), nonzero, terms_.data());
                if (!dct_ii_engine::OnRootLine(terms_.data(), count, order, r, on_line))
                    return false;
                for (std::int64_t i = k; on_line && i < n_; ++i) {
                    if (open_[i] && keys_[i] == orbit) {
                        lattice_[i] = true;
                        lattice_unit_[i] = unit_power;
                    }
                }
            }
            continue;  // no band shares for scaled sums
        }
        if (rational) {
            bool zero = true;
            for (int i = 0; zero && i < limbs; ++i) zero = value[i] == 0;
            SettleClass(k, dct_ii_engine::RoundQuotient(value, limbs, unit_power, scale.divisor),
                        zero);
            continue;
        }
        // The bands' exact shares serve the unscaled sums only.
        if (band_count_ < 2 || scale.divisor != 1) continue;
        if ((shares_.data() == nullptr && !shares_.Allocate(kShares)) || terms() == nullptr)
            return false;
        for (std::int64_t b = 0;
             b < band_count_ && static_cast<std::size_t>(share_count_) < kShares; ++b) {
            const std::int64_t size = bands_[b].size;
            const std::int64_t band_terms =
                OrbitTerms(k, order_.data() + bands_[b].first, size, terms_.data());
            ExactShare &share = shares_[share_count_];
            dct_ii_engine::ExactLimbs(terms_.data(), band_terms, share.limbs, share.unit_power);
            if (share.limbs > dct_ii_engine::kMaxExactLimbs) continue;
            bool band_rational = false;
            if (!dct_ii_engine::CyclotomicValue(terms_.data(), band_terms, order, share.limbs,
                                                share.unit_power, share.value, band_rational)) {
                return false;
            }
            if (!band_rational) continue;
            share.band = b;
            share.orbit = orbit;
            // As a double-double in units of 2^unit_power: h the nearest
            // double, l the nearest to the rest, off by 2^-52 |l| at most.
            share.hi = dct_ii_engine::RoundInteger(share.value, share.limbs, 0);
            double rest = 0.0;
            if (std::isfinite(share.hi) && share.hi != 0.0) {
                // rest = value - hi exactly, then rounded.
                int e = 0;
                const double f = std::frexp(share.hi, &e);
                const auto m = static_cast<std::int64_t>(std::ldexp(f, 53));
                // value - m 2^(e - 53), exact: hi is an integer (and exact
                // itself when below 2^53).
                Limb copy[dct_ii_engine::kMaxExactLimbs];
                std::memcpy(copy, share.value,
                            sizeof(Limb) * static_cast<std::size_t>(share.limbs));
                const long shift = e - 53 > 0 ? e - 53 : 0;
                const std::int64_t mm = e - 53 >= 0 ? m : m / (std::int64_t{1} << (53 - e));
                dct_ii_engine::AddScaledInteger(copy, share.limbs, -mm, shift);
                rest = dct_ii_engine::RoundInteger(copy, share.limbs, 0);
            }
            share.lo = rest;
            share.error = std::fabs(rest) * 0x1p-52;
            if (!std::isfinite(share.hi)) continue;  // beyond any double: leave it to the transform
            ++share_count_;
        }
    }
    return true;
}

int Engine::Run() {
    if (!Split()) return DCT_II_ERROR_MEMORY;
    if (band_count_ == 0) {
        for (std::int64_t k = 0; k < n_; ++k) {
            results_[k] = +0.0;  // an exact zero
            if (exact_zero_ != nullptr) exact_zero_[k] = true;
        }
        return DCT_II_OK;
    }
    // The exact tests first for what may be a tie or a zero, then more
    // precision for the rest, then the exact tests for all that remains.
    int status = Level<2>(true);
    if (status != DCT_II_OK || open_count_ == 0) return status;
    if (!TestOrbits(true)) return DCT_II_ERROR_MEMORY;
    SettleLattice();
    if (open_count_ != 0) status = Level<3>(false);
    if (status == DCT_II_OK && open_count_ != 0 && !TestOrbits(false)) return DCT_II_ERROR_MEMORY;
    SettleLattice();
    if (status == DCT_II_OK && open_count_ != 0) status = Level<5>(false);
    if (status == DCT_II_OK && open_count_ != 0) status = Level<8>(false);
    if (status != DCT_II_OK || open_count_ == 0) return status;
    Array<std::int32_t> wanted;
    Array<OutputScale> scales;
    if (!wanted.Allocate(static_cast<std::size_t>(open_count_)) ||
        !scales.Allocate(static_cast<std::size_t>(n_)))
        return DCT_II_ERROR_MEMORY;
    std::int64_t w = 0;
    for (std::int64_t k = 0; k < n_; ++k) {
        scales[k] = ScaleOf(k);
        scales[k].lattice = lattice_[k];
        scales[k].unit = lattice_unit_[k];
        if (open_[k]) wanted[w++] = static_cast<std::int32_t>(k);
    }
    if (!dct_ii_engine::LastResort(shape_, samples_, wanted.data(), w, scales.data(), results_))
        return DCT_II_ERROR_MEMORY;
    return DCT_II_OK;
}

}  // namespace

int CorrectlyRounded(const Shape &shape, const Scaling scaling, const double *samples,
                     double *results, bool *exact_zero) {
    bool any_nan = false, any_infinity = false;
    for (std::int64_t j = 0; j < shape.count; ++j) {
        if (std::isnan(samples[j])) any_nan = true;
        if (std::isinf(samples[j])) any_infinity = true;
    }
    // The results go to a block of ours first, so that the caller's block is
    // untouched when the routine fails.
    Array<double> block;
    Array<bool> zeros;
    if (!block.Allocate(static_cast<std::size_t>(shape.count)) ||
        (exact_zero != nullptr && !zeros.Allocate(static_cast<std::size_t>(shape.count))))
        return DCT_II_ERROR_MEMORY;
    if (any_nan || any_infinity) {
        for (std::int64_t k = 0; k < shape.count; ++k) {
            block[k] = any_nan ? std::numeric_limits<double>::quiet_NaN()
                               : InfiniteOutput(shape, samples, k);
        }
    } else {
        Shape rooted = shape;
        rooted.rooted = scaling == Scaling::kOrtho &&
                        (shape.sum == Sum::kCosineI || shape.sum == Sum::kCosineIII);
        Engine engine(rooted, scaling, samples, block.data(),
                      exact_zero != nullptr ? zeros.data() : nullptr);
        const int status = engine.Run();
        if (status != DCT_II_OK) return status;
    }
    std::memcpy(results, block.data(), static_cast<std::size_t>(shape.count) * sizeof(double));
    if (exact_zero != nullptr)
        std::memcpy(exact_zero, zeros.data(), static_cast<std::size_t>(shape.count) * sizeof(bool));
    return DCT_II_OK;
}

}  // namespace dct_ii_engine
