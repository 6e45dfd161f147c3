// SPDX-License-Identifier: MIT
// The exact tests; the argument is at the head of exact.h.
#include "engine/exact.h"

#include <cstdlib>
#include <cstring>

#include "engine/decide.h"
#include "engine/shape.h"

namespace dct_ii_engine {

namespace {

void NegateInPlace(Limb *a, const int limbs) {
    Limb carry = 1;
    for (int i = 0; i < limbs; ++i) {
        a[i] = ~a[i] + carry;
        carry = (carry != 0 && a[i] == 0) ? 1 : 0;
    }
}

// The test of the general route (exact.h) on one slice of R at a time:
// d = s radical, slice r holds R[r + s u] for u < radical, and R(zeta) is
// rational exactly when every slice's coordinates vanish but slice 0's
// first, its value.
struct SliceTest {
    std::int64_t primes[12] = {};
    std::int64_t strides[12] = {};
    int prime_count = 0;
    std::int64_t q = 1, radical = 1, slices = 1;
    bool even = false;
    int limbs = 0;
    Limb *coordinates = nullptr;
    std::int64_t *index_of = nullptr;

    SliceTest() = default;
    SliceTest(const SliceTest &) = delete;
    SliceTest &operator=(const SliceTest &) = delete;
    ~SliceTest() {
        std::free(coordinates);
        std::free(index_of);
    }

    bool Prepare(const std::int64_t d, const int limb_count) {
        limbs = limb_count;
        std::int64_t rest = d;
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
        even = d % 2 == 0;
        radical = even ? 2 * q : q;
        slices = d / radical;
        std::int64_t stride = 1;
        for (int i = 0; i < prime_count; ++i) {
            strides[i] = stride;
            stride *= primes[i];
        }
        coordinates =
            static_cast<Limb *>(std::calloc(static_cast<std::size_t>(q) * limbs, sizeof(Limb)));
        index_of = static_cast<std::int64_t *>(
            std::calloc(static_cast<std::size_t>(q), sizeof(std::int64_t)));
        if (coordinates == nullptr || index_of == nullptr) return false;
        for (std::int64_t u = 0; u < q; ++u) {
            std::int64_t index = 0;
            for (int i = 0; i < prime_count; ++i) index += (u % primes[i]) * strides[i];
            index_of[u] = index;
        }
        return true;
    }

    // Whether the slice whose u-th sum is at sums + u step is rational (all
    // its coordinates 0, but the first of slice 0, which goes to `value`).
    bool SliceIsRational(const Limb *sums, const std::int64_t step, const bool first, Limb *value) {
        // g[u], put at its tensor index.
        std::memset(coordinates, 0, sizeof(Limb) * static_cast<std::size_t>(q * limbs));
        for (std::int64_t u = 0; u < q; ++u) {
            Limb *g = coordinates + index_of[u] * limbs;
            std::memcpy(g, sums + u * step, sizeof(Limb) * static_cast<std::size_t>(limbs));
            if (even) {
                // (-1)^u R[u] + (-1)^(u + q) R[u + q], q odd
                AddLimbs(g, sums + (u + q) * step, limbs, true);
                if (u % 2 != 0) NegateInPlace(g, limbs);
            }
        }
        // Each index whose digit for p is p - 1, from index = top + (p - 1)
        // stride + low, low < stride, folds onto the p - 1 below it.
        for (int i = 0; i < prime_count; ++i) {
            const std::int64_t p = primes[i], stride = strides[i];
            for (std::int64_t top = 0; top < q; top += p * stride) {
                for (std::int64_t low = 0; low < stride; ++low) {
                    const std::int64_t index = top + (p - 1) * stride + low;
                    Limb *last = coordinates + index * limbs;
                    for (std::int64_t v = 1; v < p; ++v)
                        AddLimbs(coordinates + (index - v * stride) * limbs, last, limbs, true);
                    std::memset(last, 0, sizeof(Limb) * static_cast<std::size_t>(limbs));
                }
            }
        }
        for (std::int64_t index = first ? 1 : 0; index < q; ++index) {
            if (!AllZero(coordinates + index * limbs, limbs)) return false;
        }
        if (first) std::memcpy(value, coordinates, sizeof(Limb) * static_cast<std::size_t>(limbs));
        return true;
    }

    // The test of the whole R from its d coefficients; a slice of zeros is
    // skipped, its coordinates all 0.
    void Run(const Limb *coefficients, Limb *value, bool &rational) {
        rational = true;
        std::memset(value, 0, sizeof(Limb) * static_cast<std::size_t>(limbs));
        const std::int64_t step = slices * limbs;
        for (std::int64_t r = 0; rational && r < slices; ++r) {
            const Limb *sums = coefficients + r * limbs;
            bool empty = true;
            for (std::int64_t u = 0; empty && u < radical; ++u)
                empty = AllZero(sums + u * step, limbs);
            if (!empty) rational = SliceIsRational(sums, step, r == 0, value);
        }
    }
};

}  // namespace

void ExactLimbs(const ExactTerm *terms, const std::int64_t term_count, int &limbs,
                long &unit_power) {
    long lowest = 0, highest = 0;
    bool any = false;
    for (std::int64_t i = 0; i < term_count; ++i) {
        const std::int64_t m = terms[i].significand;
        if (m == 0) continue;
        const long low = terms[i].power;
        const long high = terms[i].power + BitLength(static_cast<std::uint64_t>(m < 0 ? -m : m));
        if (!any || low < lowest) lowest = low;
        if (!any || high > highest) highest = high;
        any = true;
    }
    ExactLimbsOfRange(lowest, highest, term_count, any, limbs, unit_power);
}

void ExactLimbsOfRange(const long lowest, const long highest, const std::int64_t term_count,
                       const bool any, int &limbs, long &unit_power) {
    // `term_count` terms of magnitude below 2^(highest - lowest) units, and
    // then each elimination (one per prime of d, fewer than 10) at most
    // doubles the largest coordinate, plus the sign fold: below 2^(bits - 1).
    long bits =
        (any ? highest - lowest : 1) + BitLength(static_cast<std::uint64_t>(term_count)) + 12;
    limbs = static_cast<int>((bits + 63) / 64);
    unit_power = any ? lowest : 0;
}

bool CyclotomicValue(const ExactTerm *terms, const std::int64_t term_count, const std::int64_t d,
                     const int limbs, const long unit_power, Limb *value, bool &rational) {
    // zeta = 1 or -1 (the sum of an output like X[0]): R(zeta) is the signed
    // sum of the terms, rational, within the limbs ExactLimbs gives. The
    // general route below would allocate its slices for it.
    if (d <= 2) {
        std::memset(value, 0, sizeof(Limb) * static_cast<std::size_t>(limbs));
        for (std::int64_t i = 0; i < term_count; ++i) {
            const bool negated = d == 2 && terms[i].exponent % 2 != 0;
            AddScaledInteger(value, limbs, negated ? -terms[i].significand : terms[i].significand,
                             terms[i].power - unit_power);
        }
        rational = true;
        return true;
    }
    // d = 4, 8, 16, ... (outputs like the DCT-II's X[N/2], rational through
    // the orthonormal sqrt(2N), and every class of the DCT-II at N = 2^k):
    // zeta^(d/2) = -1 and zeta^0 .. zeta^(d/2 - 1) are a basis (Phi_d(t) =
    // t^(d/2) + 1), so each term folds onto exponent e mod d/2, negated when
    // e >= d/2, and R(zeta) is rational exactly when every coordinate but the
    // first is 0. Each coordinate sums some of the terms, within the limbs
    // ExactLimbs gives; no slice is sorted, and up to d = 16 none is
    // allocated.
    if ((d & (d - 1)) == 0) {
        const std::int64_t half = d / 2;
        Limb small[8 * kMaxExactLimbs];
        const auto size = static_cast<std::size_t>(half) * static_cast<std::size_t>(limbs);
        Limb *coordinates =
            half <= 8 ? small : static_cast<Limb *>(std::calloc(size, sizeof(Limb)));
        if (coordinates == nullptr) return false;
        if (half <= 8) std::memset(small, 0, sizeof(Limb) * size);
        for (std::int64_t i = 0; i < term_count; ++i) {
            const std::int64_t e = terms[i].exponent;
            const std::int64_t m = e >= half ? -terms[i].significand : terms[i].significand;
            AddScaledInteger(coordinates + (e >= half ? e - half : e) * limbs, limbs, m,
                             terms[i].power - unit_power);
        }
        rational = true;
        for (std::int64_t r = 1; rational && r < half; ++r)
            rational = AllZero(coordinates + r * limbs, limbs);
        std::memcpy(value, coordinates, sizeof(Limb) * static_cast<std::size_t>(limbs));
        if (coordinates != small) std::free(coordinates);
        return true;
    }
    // Each term goes to slice r = e mod s at its place e / s there. Where the
    // d coefficients of R fit in eight limbs a term (beyond 4096 limbs), R is
    // summed whole, each term at its exponent, with no division, where
    // sorting the terms took two a term and a gather (a quarter of a
    // structured table's time, measured). Otherwise, for a few terms of a
    // large d, the terms are sorted by slice and each slice is summed on its
    // own, in the memory of one. The slices hold the same sums either way.
    if (static_cast<double>(d) * limbs <= 8.0 * static_cast<double>(term_count) + 4096.0) {
        auto *coefficients = static_cast<Limb *>(std::calloc(
            static_cast<std::size_t>(d) * static_cast<std::size_t>(limbs), sizeof(Limb)));
        if (coefficients == nullptr) return false;
        for (std::int64_t a = 0; a < term_count; ++a)
            AddScaledInteger(coefficients + terms[a].exponent * limbs, limbs, terms[a].significand,
                             terms[a].power - unit_power);
        const bool ok = CyclotomicValueOfCoefficients(coefficients, d, limbs, value, rational);
        std::free(coefficients);
        return ok;
    }
    SliceTest test;
    if (!test.Prepare(d, limbs)) return false;
    const std::int64_t s = test.slices;
    const Divisor slices(s);
    const auto slice_limbs =
        static_cast<std::size_t>(test.radical) * static_cast<std::size_t>(limbs);
    const auto slice_count = static_cast<std::size_t>(s);
    auto *slice = static_cast<Limb *>(std::calloc(slice_limbs, sizeof(Limb)));
    auto *start = static_cast<std::int64_t *>(std::calloc(slice_count + 1, sizeof(std::int64_t)));
    auto *order = static_cast<std::int64_t *>(
        std::calloc(static_cast<std::size_t>(term_count + 1), sizeof(std::int64_t)));
    auto *fill = static_cast<std::int64_t *>(std::calloc(slice_count, sizeof(std::int64_t)));
    const bool ok = slice != nullptr && start != nullptr && order != nullptr && fill != nullptr;
    if (ok) {
        for (std::int64_t a = 0; a < term_count; ++a)
            ++start[slices.Remainder(terms[a].exponent) + 1];
        for (std::int64_t r = 0; r < s; ++r) start[r + 1] += start[r];
        for (std::int64_t a = 0; a < term_count; ++a) {
            const std::int64_t r = slices.Remainder(terms[a].exponent);
            order[start[r] + fill[r]++] = a;
        }
        rational = true;
        std::memset(value, 0, sizeof(Limb) * static_cast<std::size_t>(limbs));
        for (std::int64_t r = 0; rational && r < s; ++r) {
            if (start[r] == start[r + 1]) continue;  // no term: every coordinate is 0
            std::memset(slice, 0, sizeof(Limb) * slice_limbs);
            for (std::int64_t i = start[r]; i < start[r + 1]; ++i) {
                const ExactTerm &term = terms[order[i]];
                std::int64_t place = 0;
                slices.Remainder(term.exponent, place);
                AddScaledInteger(slice + place * limbs, limbs, term.significand,
                                 term.power - unit_power);
            }
            rational = test.SliceIsRational(slice, limbs, r == 0, value);
        }
    }
    std::free(slice);
    std::free(start);
    std::free(order);
    std::free(fill);
    return ok;
}

bool CyclotomicValueOfCoefficients(const Limb *coefficients, const std::int64_t d, const int limbs,
                                   Limb *value, bool &rational) {
    const auto at = [coefficients, limbs](const std::int64_t e) {
        return coefficients + e * limbs;
    };
    const auto size = sizeof(Limb) * static_cast<std::size_t>(limbs);
    rational = true;
    // zeta = 1 or -1: c[0], or c[0] - c[1].
    if (d <= 2) {
        std::memcpy(value, at(0), size);
        if (d == 2) AddLimbs(value, at(1), limbs, true);
        return true;
    }
    // A power of two: the coordinates are c[e] - c[e + d/2], as for the terms.
    if ((d & (d - 1)) == 0) {
        const std::int64_t half = d / 2;
        for (std::int64_t e = 1; rational && e < half; ++e)
            rational = std::memcmp(at(e), at(e + half), size) == 0;
        std::memcpy(value, at(0), size);
        AddLimbs(value, at(half), limbs, true);
        return true;
    }
    SliceTest test;
    if (!test.Prepare(d, limbs)) return false;
    test.Run(coefficients, value, rational);
    return true;
}

namespace {

std::int64_t PowerMod(std::int64_t base, std::int64_t exponent, const std::int64_t modulus) {
    std::int64_t result = 1 % modulus, b = base % modulus;
    for (; exponent > 0; exponent >>= 1) {
        if ((exponent & 1) != 0) result = MulMod(result, b, modulus);
        b = MulMod(b, b, modulus);
    }
    return result;
}

// a^-1 mod m, gcd(a, m) = 1.
std::int64_t InverseMod(const std::int64_t a, const std::int64_t m) {
    std::int64_t r0 = m, r1 = a % m, t0 = 0, t1 = 1;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        std::int64_t t = r0 - q * r1;
        r0 = r1, r1 = t;
        t = t0 - q * t1;
        t0 = t1, t1 = t;
    }
    return ((t0 % m) + m) % m;
}

// The Kronecker symbol (D/g) for g > 0 prime to D.
int Kronecker(std::int64_t a, std::int64_t n) {
    int result = 1;
    while (n % 2 == 0) {
        n /= 2;
        const std::int64_t r = ((a % 8) + 8) % 8;
        if (r == 3 || r == 5) result = -result;
    }
    a = ((a % n) + n) % n;
    while (a != 0) {  // Jacobi
        while (a % 2 == 0) {
            a /= 2;
            const std::int64_t r = n % 8;
            if (r == 3 || r == 5) result = -result;
        }
        const std::int64_t t = a;
        a = n, n = t;
        if (a % 4 == 3 && n % 4 == 3) result = -result;
        a %= n;
    }
    return n == 1 ? result : 0;
}

// The element that is g mod q and 1 mod d / q (q a prime power of d).
std::int64_t Lift(const std::int64_t g, const std::int64_t q, const std::int64_t d) {
    const std::int64_t rest = d / q;
    if (rest == 1) return ((g % q) + q) % q;
    // 1 + rest t = g mod q.
    const std::int64_t t = MulMod(((g - 1) % q + q) % q, InverseMod(rest % q, q), q);
    return 1 + rest * t;
}

// Generators of (Z/d)*; returns how many (at most 12).
int UnitGenerators(const std::int64_t d, std::int64_t *generators) {
    int count = 0;
    std::int64_t rest = d, two = 1;
    while (rest % 2 == 0) rest /= 2, two *= 2;
    if (two >= 4) generators[count++] = Lift(-1, two, d);
    if (two >= 8) generators[count++] = Lift(5, two, d);
    for (std::int64_t p = 3; rest > 1; p += 2) {
        if (p * p > rest) p = rest;
        if (rest % p != 0) continue;
        std::int64_t q = 1;
        while (rest % p == 0) rest /= p, q *= p;
        // A primitive root mod p: g^((p-1)/f) != 1 for every prime f of p - 1.
        std::int64_t factors[16];
        int factor_count = 0;
        std::int64_t m = p - 1;
        for (std::int64_t f = 2; f * f <= m; ++f) {
            if (m % f != 0) continue;
            factors[factor_count++] = f;
            while (m % f == 0) m /= f;
        }
        if (m > 1) factors[factor_count++] = m;
        std::int64_t g = 2;
        for (;; ++g) {
            bool primitive = true;
            for (int i = 0; i < factor_count && primitive; ++i)
                primitive = PowerMod(g, (p - 1) / factors[i], p) != 1;
            if (primitive) break;
        }
        // A primitive root mod p that is not one mod p^2 is one mod every p^e.
        if (q > p && PowerMod(g, p - 1, p * p) == 1) g += p;
        generators[count++] = Lift(g, q, d);
    }
    return count;
}

}  // namespace

void SquarefreeSplit(std::int64_t r, std::int64_t &square_root, std::int64_t &squarefree) {
    square_root = 1;
    squarefree = 1;
    for (std::int64_t p = 2; p * p <= r; ++p) {
        int e = 0;
        while (r % p == 0) r /= p, ++e;
        for (int i = 0; i < e / 2; ++i) square_root *= p;
        if (e % 2 != 0) squarefree *= p;
    }
    squarefree *= r;
}

bool OnRootLine(const ExactTerm *terms, const std::int64_t term_count, const std::int64_t d,
                const std::int64_t radicand, bool &on_line) {
    const std::int64_t discriminant = radicand % 4 == 1 ? radicand : 4 * radicand;
    on_line = false;
    if (d % discriminant != 0) return true;
    std::int64_t generators[16];
    const int count = UnitGenerators(d, generators);
    auto *twisted = static_cast<ExactTerm *>(
        std::calloc(static_cast<std::size_t>(2 * term_count + 1), sizeof(ExactTerm)));
    if (twisted == nullptr) return false;
    bool ok = true;
    on_line = true;
    for (int i = 0; ok && on_line && i < count; ++i) {
        const std::int64_t g = generators[i];
        const int chi = Kronecker(discriminant, g);
        for (std::int64_t t = 0; t < term_count; ++t) {
            twisted[2 * t] = terms[t];
            twisted[2 * t].exponent = MulMod(terms[t].exponent, g, d);
            twisted[2 * t + 1] = terms[t];
            if (chi > 0) twisted[2 * t + 1].significand = -terms[t].significand;
        }
        int limbs = 0;
        long unit_power = 0;
        ExactLimbs(twisted, 2 * term_count, limbs, unit_power);
        if (limbs > kMaxExactLimbs) {
            ok = false;
            break;
        }
        Limb value[kMaxExactLimbs];
        bool rational = false;
        ok = CyclotomicValue(twisted, 2 * term_count, d, limbs, unit_power, value, rational);
        on_line = ok && rational && AllZero(value, limbs);
    }
    std::free(twisted);
    return ok;
}

}  // namespace dct_ii_engine
