// SPDX-License-Identifier: MIT
// Arithmetic kernels of the correctly rounded engine: signed fixed-point
// numbers of L 64-bit limbs in two's complement, and complex pairs of them.
//
// Error argument. Every operation here is exact except the two that say
// otherwise:
//   * Add, Sub, Negate, ShiftLeft: exact, as long as the true result lies in
//     (-2^(64L-1), 2^(64L-1)); the callers keep every value below 2^(64L-3)
//     in magnitude (see transform.cpp), so no sum of two of them wraps.
//   * HalveFloor: floor(a / 2), an error in (-1/2, 0]; ShiftRightFloor:
//     floor(a / 2^b), an error in (-1, 0].
//   * Twiddle products: a twiddle is a real or complex number w with |w| <= 1
//     held as round(w 2^(64L-2)) (kTwiddleShift). MulTwiddleFloor returns
//     floor(a w~ / 2^(64L-2)) for each part of the complex product, from the
//     exact double-length products, so each part is off by at most one unit,
//     in (-1, 0], from a w~ (w~ the held twiddle).
//   * DivideFloor: floor(a / D), an error in (-1, 0].
// Nothing here rounds a double or depends on the floating-point environment.
#ifndef DCT_II_ENGINE_KERNELS_H
#define DCT_II_ENGINE_KERNELS_H

#include <cstdint>
#include <cstring>

namespace dct_ii_engine {

using Limb = std::uint64_t;
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 WideLimb;  // the compiler's 128-bit integers
__extension__ typedef __int128 SignedWideLimb;
#endif

// hi:lo = a b exactly.
inline void MultiplyLimbs(const Limb a, const Limb b, Limb &hi, Limb &lo) {
#if defined(__SIZEOF_INT128__)
    const WideLimb product = static_cast<WideLimb>(a) * b;
    hi = static_cast<Limb>(product >> 64);
    lo = static_cast<Limb>(product);
#else
    // Four 32 x 32 products; no partial sum below can wrap.
    const Limb a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const Limb p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const Limb middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    lo = (middle << 32) | (p00 & 0xffffffffu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

template <int L>
struct Fixed {
    Limb limb[L];  // little-endian, two's complement
};

template <int L>
struct Complex {
    Fixed<L> re, im;
};

// The weight of 1.0 in a twiddle.
template <int L>
constexpr int kTwiddleShift = 64 * L - 2;

template <int L>
inline bool IsNegative(const Fixed<L> &a) {
    return (a.limb[L - 1] >> 63) != 0;
}

template <int L>
inline bool IsZero(const Fixed<L> &a) {
    Limb any = 0;
    for (int i = 0; i < L; ++i) any |= a.limb[i];
    return any == 0;
}

template <int L>
inline Fixed<L> Add(const Fixed<L> &a, const Fixed<L> &b) {
    Fixed<L> r;
    Limb carry = 0;
    for (int i = 0; i < L; ++i) {
        const Limb s = a.limb[i] + b.limb[i];
        const Limb c1 = s < a.limb[i];
        r.limb[i] = s + carry;
        carry = c1 | (r.limb[i] < s);
    }
    return r;
}

template <int L>
inline Fixed<L> Sub(const Fixed<L> &a, const Fixed<L> &b) {
    Fixed<L> r;
    Limb borrow = 0;
    for (int i = 0; i < L; ++i) {
        const Limb d = a.limb[i] - b.limb[i];
        const Limb b1 = a.limb[i] < b.limb[i];
        r.limb[i] = d - borrow;
        borrow = b1 | (d < borrow);
    }
    return r;
}

template <int L>
inline Fixed<L> Negate(const Fixed<L> &a) {
    Fixed<L> zero{};
    return Sub(zero, a);
}

// floor(a / 2): an arithmetic shift.
template <int L>
inline Fixed<L> HalveFloor(const Fixed<L> &a) {
    Fixed<L> r;
    for (int i = 0; i + 1 < L; ++i) r.limb[i] = (a.limb[i] >> 1) | (a.limb[i + 1] << 63);
    r.limb[L - 1] = static_cast<Limb>(static_cast<std::int64_t>(a.limb[L - 1]) >> 1);
    return r;
}

// a 2^bits, bits >= 0, exact when it fits.
template <int L>
inline Fixed<L> ShiftLeft(const Fixed<L> &a, const int bits) {
    Fixed<L> r{};
    const int words = bits / 64, rest = bits % 64;
    for (int i = L - 1; i >= words; --i) {
        const Limb high = a.limb[i - words] << rest;
        const Limb low =
            (rest != 0 && i - words - 1 >= 0) ? a.limb[i - words - 1] >> (64 - rest) : 0;
        r.limb[i] = high | low;
    }
    return r;
}

// floor(a / 2^bits), bits >= 0: an arithmetic shift, an error in (-1, 0].
template <int L>
inline Fixed<L> ShiftRightFloor(const Fixed<L> &a, const int bits) {
    const Limb sign = IsNegative(a) ? ~Limb{0} : 0;
    Fixed<L> r;
    const int words = bits / 64, rest = bits % 64;
    for (int i = 0; i < L; ++i) {
        const Limb low = i + words < L ? a.limb[i + words] : sign;
        const Limb high = i + words + 1 < L ? a.limb[i + words + 1] : sign;
        r.limb[i] = rest == 0 ? low : (low >> rest) | (high << (64 - rest));
    }
    return r;
}

// The number of bits of |a| rounded up: |a| < 2^BitLength(a) (0 for a = 0;
// for a negative a this counts |a| - 1, so |a| <= 2^BitLength).
template <int L>
inline int MagnitudeBits(const Fixed<L> &a) {
    const Limb sign = IsNegative(a) ? ~Limb{0} : 0;
    for (int i = L - 1; i >= 0; --i) {
        const Limb word = a.limb[i] ^ sign;
        if (word != 0) return 64 * i + 64 - __builtin_clzll(word);
    }
    return 0;
}

// The exact product of two signed L-limb numbers, 2L limbs.
template <int L>
inline void MultiplyFull(const Fixed<L> &a, const Fixed<L> &b, Limb (&out)[2 * L]) {
    for (int i = 0; i < 2 * L; ++i) out[i] = 0;
    for (int i = 0; i < L; ++i) {
        Limb carry = 0;
        for (int j = 0; j < L; ++j) {
            Limb hi, lo;
            MultiplyLimbs(a.limb[i], b.limb[j], hi, lo);
            Limb s = out[i + j] + lo;
            hi += s < lo;
            s += carry;
            hi += s < carry;
            out[i + j] = s;
            carry = hi;
        }
        out[i + L] = carry;
    }
    // Signed operands: the unsigned product counts a negative a as a + 2^(64L).
    auto subtract_high = [&out](const Fixed<L> &x) {
        Limb borrow = 0;
        for (int i = 0; i < L; ++i) {
            const Limb d = out[L + i] - x.limb[i];
            const Limb b1 = out[L + i] < x.limb[i];
            out[L + i] = d - borrow;
            borrow = b1 | (d < borrow);
        }
    };
    if (IsNegative(a)) subtract_high(b);
    if (IsNegative(b)) subtract_high(a);
}

#if defined(__SIZEOF_INT128__)
// The same for two limbs, where the compiler has 128-bit integers. With the
// high limbs a1, b1 read as signed, a b = a0 b0 + (a0 b1 + a1 b0) 2^64 +
// a1 b1 2^128: the high limbs' product is signed outright, and a middle
// product taken unsigned counts a negative b1 (a1) as b1 + 2^64, so a0 2^128
// (b0 2^128) too much. Masks take those off instead of branches: the signs
// of data and kernels are random, and a mispredicted branch costs more than
// the subtraction.
template <>
inline void MultiplyFull<2>(const Fixed<2> &a, const Fixed<2> &b, Limb (&out)[4]) {
    const Limb a0 = a.limb[0], a1 = a.limb[1], b0 = b.limb[0], b1 = b.limb[1];
    const WideLimb p00 = static_cast<WideLimb>(a0) * b0;
    const WideLimb p01 = static_cast<WideLimb>(a0) * b1;
    const WideLimb p10 = static_cast<WideLimb>(a1) * b0;
    const SignedWideLimb p11 =
        static_cast<SignedWideLimb>(static_cast<std::int64_t>(a1)) * static_cast<std::int64_t>(b1);
    const Limb a_mask = Limb{0} - (a1 >> 63);  // all ones where a < 0
    const Limb b_mask = Limb{0} - (b1 >> 63);
    // Below 3 2^64: no wrap.
    const WideLimb middle = (p00 >> 64) + static_cast<Limb>(p01) + static_cast<Limb>(p10);
    // The high half, mod 2^128.
    const WideLimb high = static_cast<WideLimb>(p11) + (p01 >> 64) + (p10 >> 64) + (middle >> 64) -
                          (a0 & b_mask) - (b0 & a_mask);
    out[0] = static_cast<Limb>(p00);
    out[1] = static_cast<Limb>(middle);
    out[2] = static_cast<Limb>(high);
    out[3] = static_cast<Limb>(high >> 64);
}
#endif

// Whether every one of `count` limbs is 0.
inline bool AllZero(const Limb *a, const int count) {
    for (int i = 0; i < count; ++i) {
        if (a[i] != 0) return false;
    }
    return true;
}

// The bits of v: v < 2^BitLength(v).
inline int BitLength(const std::uint64_t v) { return v == 0 ? 0 : 64 - __builtin_clzll(v); }

// acc = acc + x, or acc - x when `subtract`, over `count` limbs of two's
// complement (mod 2^(64 count)).
inline void AddLimbs(Limb *acc, const Limb *x, const int count, const bool subtract) {
    Limb carry = 0;
    for (int i = 0; i < count; ++i) {
        if (subtract) {
            const Limb d = acc[i] - x[i];
            const Limb b1 = acc[i] < x[i];
            acc[i] = d - carry;
            carry = b1 | (d < carry);
        } else {
            const Limb s = acc[i] + x[i];
            const Limb c1 = s < x[i];
            acc[i] = s + carry;
            carry = c1 | (acc[i] < s);
        }
    }
}

// acc += m 2^shift, all in `limbs` limbs of two's complement, |m| < 2^63,
// shift >= 0.
inline void AddScaledInteger(Limb *acc, const int limbs, const std::int64_t m, const long shift) {
    const bool negative = m < 0;
    const Limb magnitude = static_cast<Limb>(negative ? -m : m);
    const long word = shift / 64;
    const int bit = static_cast<int>(shift % 64);
    Limb part[2] = {magnitude << bit, bit == 0 ? 0 : magnitude >> (64 - bit)};
    Limb carry = 0;
    for (long i = word; i < limbs; ++i) {
        const Limb add = i - word < 2 ? part[i - word] : 0;
        if (!negative) {
            const Limb s = acc[i] + add;
            const Limb c1 = s < add;
            acc[i] = s + carry;
            carry = c1 | (acc[i] < s);
            if (i - word >= 1 && carry == 0) break;
        } else {
            const Limb d = acc[i] - add;
            const Limb b1 = acc[i] < add;
            const Limb r = d - carry;
            carry = b1 | (d < carry);
            acc[i] = r;
            if (i - word >= 1 && carry == 0) break;
        }
    }
}

// out += sign * in, both 2L limbs (mod 2^(128L)).
template <int L>
inline void Accumulate(Limb (&out)[2 * L], const Limb (&in)[2 * L], const bool subtract) {
    AddLimbs(out, in, 2 * L, subtract);
}

// floor(p / 2^(64L-2)) of a 2L-limb value that fits L limbs after the shift.
template <int L>
inline Fixed<L> DropTwiddleShift(const Limb (&p)[2 * L]) {
    Fixed<L> r;
    for (int i = 0; i < L; ++i) r.limb[i] = (p[L - 1 + i] >> 62) | (p[L + i] << 2);
    return r;
}

// floor(a w / 2^(64L-2)) for a real twiddle w: off by (-1, 0] from a w.
template <int L>
inline Fixed<L> MulTwiddleFloor(const Fixed<L> &a, const Fixed<L> &w) {
    Limb p[2 * L];
    MultiplyFull(a, w, p);
    return DropTwiddleShift<L>(p);
}

// The complex product a w (or a conj(w) when `conjugate`), each part floored
// once from its exact double-length value.
template <int L>
inline Complex<L> MulTwiddleFloor(const Complex<L> &a, const Complex<L> &w, const bool conjugate) {
    Limb rr[2 * L], ii[2 * L], ri[2 * L], ir[2 * L];
    MultiplyFull(a.re, w.re, rr);
    MultiplyFull(a.im, w.im, ii);
    MultiplyFull(a.re, w.im, ri);
    MultiplyFull(a.im, w.re, ir);
    // (ar + i ai)(wr +- i wi) = (ar wr -+ ai wi) + i (ai wr +- ar wi)
    Accumulate<L>(rr, ii, !conjugate);
    Accumulate<L>(ir, ri, conjugate);
    return {DropTwiddleShift<L>(rr), DropTwiddleShift<L>(ir)};
}

// The real part alone of a w.
template <int L>
inline Fixed<L> RealOfProductFloor(const Complex<L> &a, const Complex<L> &w) {
    Limb rr[2 * L], ii[2 * L];
    MultiplyFull(a.re, w.re, rr);
    MultiplyFull(a.im, w.im, ii);
    Accumulate<L>(rr, ii, true);
    return DropTwiddleShift<L>(rr);
}

// limbs[0 .. count) /= divisor in place, a magnitude, for 1 <= divisor <
// 2^47; returns the remainder. Sixteen bits at a time, so that each partial
// dividend, below 2^63, fits 64-bit integers on every target.
inline std::uint64_t DivideLimbs(Limb *limbs, const int count, const std::uint64_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = count - 1; i >= 0; --i) {
        Limb quotient = 0;
        for (int shift = 48; shift >= 0; shift -= 16) {
            const std::uint64_t part = (remainder << 16) | ((limbs[i] >> shift) & 0xffffu);
            quotient |= (part / divisor) << shift;
            remainder = part % divisor;
        }
        limbs[i] = quotient;
    }
    return remainder;
}

// floor(a / divisor) for 1 <= divisor < 2^47: an error in (-1, 0].
template <int L>
inline Fixed<L> DivideFloor(const Fixed<L> &a, const std::uint64_t divisor) {
    const bool negative = IsNegative(a);
    Fixed<L> m = negative ? Negate(a) : a;
    const std::uint64_t remainder = DivideLimbs(m.limb, L, divisor);
    if (!negative) return m;
    // floor(-|a| / D) = -ceil(|a| / D).
    Fixed<L> r = Negate(m);
    if (remainder != 0) {
        Fixed<L> one{};
        one.limb[0] = 1;
        r = Sub(r, one);
    }
    return r;
}

// The fixed-point number m 2^shift for an integer significand |m| < 2^53 and
// a shift that keeps it inside L limbs below 2^(64L-3); bits below the unit
// are dropped (floor), an error in (-1, 0]. `exact` says whether none were.
template <int L>
inline Fixed<L> FromScaledInteger(const std::int64_t m, const int shift, bool &exact) {
    Fixed<L> r{};
    exact = true;
    if (m == 0) return r;
    const bool negative = m < 0;
    Limb magnitude = static_cast<Limb>(negative ? -m : m);
    if (shift < 0) {
        const int drop = -shift;
        if (drop >= 64) {
            exact = false;
            magnitude = 0;
        } else {
            if ((magnitude & ((Limb{1} << drop) - 1)) != 0) exact = false;
            magnitude >>= drop;
        }
        r.limb[0] = magnitude;
    } else {
        const int word = shift / 64, bit = shift % 64;
        r.limb[word] = magnitude << bit;
        if (bit != 0 && word + 1 < L) r.limb[word + 1] = magnitude >> (64 - bit);
    }
    if (negative) {
        // floor(-|m| 2^shift) = -ceil(|m| 2^shift): one unit lower when bits were dropped.
        r = Negate(r);
        if (!exact) {
            Fixed<L> one{};
            one.limb[0] = 1;
            r = Sub(r, one);
        }
    }
    return r;
}

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_KERNELS_H
