// SPDX-License-Identifier: MIT
// The decision step; the error argument is at the head of decide.h.
#include "engine/decide.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace dct_ii_engine {

namespace {

// Bit i of a magnitude held in limbs.
bool Bit(const Limb *m, const long i) { return ((m[i / 64] >> (i % 64)) & 1u) != 0; }

#if defined(__SIZEOF_INT128__)
// An integer-valued double below 2^124 in magnitude as a 128-bit integer,
// exactly: from its bits, as the compiler's conversion (a library call that
// was a twentieth of a small table's time) would give it.
SignedWideLimb WideFromIntegral(const double h) {
    std::uint64_t bits;
    std::memcpy(&bits, &h, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased < 1023 + 63) return static_cast<std::int64_t>(h);  // |h| < 2^63
    // |h| = m 2^(biased - 1075), 2^52 <= m < 2^53, the shift 11 to 71.
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const auto magnitude = static_cast<SignedWideLimb>(static_cast<WideLimb>(m) << (biased - 1075));
    return (bits >> 63) != 0 ? -magnitude : magnitude;
}

// The double nearest v, ties to even, as the compiler's conversion gives it,
// without its library call: the top 63 bits of |v| with a sticky bit for the
// rest below them convert to the same double as |v| (the rounding looks at
// bit 9 of those 63 and, for a tie, at whether anything lies below it), and
// the power of two that scales them back is exact.
double DoubleFromWide(const SignedWideLimb v) {
    if (v >= -(SignedWideLimb{1} << 62) && v < (SignedWideLimb{1} << 62))
        return static_cast<double>(static_cast<std::int64_t>(v));
    const bool negative = v < 0;
    const WideLimb magnitude = negative ? -static_cast<WideLimb>(v) : static_cast<WideLimb>(v);
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    const int length = high != 0 ? 128 - __builtin_clzll(high)
                                 : 64 - __builtin_clzll(static_cast<std::uint64_t>(magnitude));
    const int drop = length - 63;  // 0 to 65
    auto top = static_cast<std::uint64_t>(magnitude >> drop);
    if (drop > 0 && (magnitude & ((WideLimb{1} << drop) - 1)) != 0) top |= 1;
    const std::uint64_t scale_bits = static_cast<std::uint64_t>(1023 + drop) << 52;
    double scale;
    std::memcpy(&scale, &scale_bits, sizeof scale);
    const double r = static_cast<double>(static_cast<std::int64_t>(top)) * scale;
    return negative ? -r : r;
}
#endif

}  // namespace

double RoundQuotient(const Limb *limbs, const int count, const long exponent,
                     const std::uint64_t divisor) {
    if (divisor == 1) return RoundInteger(limbs, count, exponent);
    // |value| shifted up by 119 bits (one limb and 55 bits), in count + 2
    // limbs, then one more for the sign of the result.
    const int wide = count + 3;
    Limb m[kMaxRoundLimbs] = {};
    const bool negative = (limbs[count - 1] >> 63) != 0;
    Limb carry = 1;
    for (int i = 0; i < count; ++i) {
        const Limb v = negative ? ~limbs[i] + carry : limbs[i];
        if (negative) carry = (carry != 0 && v == 0) ? 1 : 0;
        m[i + 1] |= v << 55;
        m[i + 2] |= v >> 9;
    }
    // Long division by the divisor, from the top limb down.
    const std::uint64_t remainder = DivideLimbs(m, wide, divisor);
    // 2q + t, still a magnitude, then its sign.
    for (int i = wide - 1; i > 0; --i) m[i] = (m[i] << 1) | (m[i - 1] >> 63);
    m[0] = (m[0] << 1) | (remainder != 0 ? 1u : 0u);
    if (negative) {
        carry = 1;
        for (int i = 0; i < wide; ++i) {
            m[i] = ~m[i] + carry;
            carry = (carry != 0 && m[i] == 0) ? 1 : 0;
        }
    }
    return RoundInteger(m, wide, exponent - 120);
}

double RoundInteger(const Limb *limbs, const int count, const long exponent) {
    // The magnitude, in a copy of our own (count <= kMaxRoundLimbs).
    Limb m[kMaxRoundLimbs];
    const bool negative = (limbs[count - 1] >> 63) != 0;
    Limb carry = 1;
    for (int i = 0; i < count; ++i) {
        if (negative) {
            m[i] = ~limbs[i] + carry;
            carry = (carry != 0 && m[i] == 0) ? 1 : 0;
        } else {
            m[i] = limbs[i];
        }
    }
    long bits = 0;
    for (int i = count - 1; i >= 0; --i) {
        if (m[i] != 0) {
            bits = 64L * i + 64 - __builtin_clzll(m[i]);
            break;
        }
    }
    double result;
    if (bits == 0) {
        result = +0.0;  // an exact zero
    } else {
        // The value's leading bit has weight 2^(bits - 1 + exponent); keep 53
        // bits, or fewer down to weight 2^-1074.
        long lowest = bits - 53 + exponent;
        if (lowest < -1074) lowest = -1074;
        const long drop = lowest - exponent;  // bits of m below the kept ones
        std::uint64_t kept = 0;
        if (drop <= 0) {
            for (long i = bits - 1; i >= 0; --i) kept = (kept << 1) | (Bit(m, i) ? 1u : 0u);
        } else {
            for (long i = bits - 1; i >= drop; --i) kept = (kept << 1) | (Bit(m, i) ? 1u : 0u);
            const bool half = drop - 1 < bits && Bit(m, drop - 1);
            bool sticky = false;
            for (long i = 0; i < drop - 1 && i < bits && !sticky; ++i) sticky = Bit(m, i);
            if (half && (sticky || (kept & 1u) != 0)) ++kept;  // to nearest, ties to even
        }
        const long scale = drop <= 0 ? exponent : lowest;
        // kept < 2^54 and the result is exact, or beyond DBL_MAX and infinite.
        result = scale > 2000 ? std::numeric_limits<double>::infinity()
                              : std::ldexp(static_cast<double>(kept), static_cast<int>(scale));
        if (negative) result = -result;
    }
    return result;
}

template <int L>
void ToDoubleDouble(const Fixed<L> &v, double &h, double &l, double &error) {
#if defined(__SIZEOF_INT128__)
    if (L == 2) {
        const auto value =
            static_cast<SignedWideLimb>((static_cast<WideLimb>(v.limb[1]) << 64) | v.limb[0]);
        h = DoubleFromWide(value);  // |value| < 2^124: h and its integer are exact
        const SignedWideLimb residual = value - WideFromIntegral(h);
        l = DoubleFromWide(residual);
        error = std::fabs(l) * 0x1p-52;
        return;
    }
#endif
    h = RoundInteger(v.limb, L, 0);
    // h back as fixed point: exact, being an integer below 2^(64L-4).
    int e = 0;
    const double fraction = std::frexp(h, &e);
    const auto significand = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    bool exact = true;
    const Fixed<L> back = FromScaledInteger<L>(significand, e - 53, exact);
    const Fixed<L> residual = Sub(v, back);
    l = RoundInteger(residual.limb, L, 0);
    error = std::fabs(l) * 0x1p-52;
}

bool RoundsToOne(const double r, const double error, const double bound, double &result) {
    if (r == 0.0 || !std::isfinite(r)) return false;
    // r's neighbours, from its bit pattern (r is finite and nonzero): one
    // step of the magnitude up and one down, the sign kept.
    std::uint64_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    double larger, smaller;
    const std::uint64_t up = bits + 1, down = bits - 1;
    std::memcpy(&larger, &up, sizeof larger);
    std::memcpy(&smaller, &down, sizeof smaller);
    if (magnitude == 1) smaller = 0.0;
    // In order along the line: for a negative r, "larger" is further down.
    const double above = r > 0 ? larger : smaller;
    const double below = r > 0 ? smaller : larger;
    const double gap_up = above - r;
    const double gap_down = r - below;
    if (!std::isfinite(gap_up) || !std::isfinite(gap_down)) return false;
    // Within half a gap on each side of r.
    const double reach = 2.0 * bound * (1.0 + 0x1p-50);
    const bool below_up = 2.0 * error + reach < gap_up * (1.0 - 0x1p-50);
    const bool above_down = reach - 2.0 * error < gap_down * (1.0 - 0x1p-50);
    if (!below_up || !above_down) return false;
    result = r;
    return true;
}

template void ToDoubleDouble<2>(const Fixed<2> &, double &, double &, double &);
template void ToDoubleDouble<3>(const Fixed<3> &, double &, double &, double &);
template void ToDoubleDouble<5>(const Fixed<5> &, double &, double &, double &);
template void ToDoubleDouble<8>(const Fixed<8> &, double &, double &, double &);

}  // namespace dct_ii_engine
