// SPDX-License-Identifier: MIT
// The exact tests; the argument is at the head of exact.h.
#include "engine/exact.h"

#include <cstdlib>
#include <cstring>

#include "engine/decide.h"

namespace dct_ii_engine {

namespace {

void NegateInPlace(Limb *a, const int limbs) {
    Limb carry = 1;
    for (int i = 0; i < limbs; ++i) {
        a[i] = ~a[i] + carry;
        carry = (carry != 0 && a[i] == 0) ? 1 : 0;
    }
}

bool AllZero(const Limb *a, const int limbs) {
    for (int i = 0; i < limbs; ++i) {
        if (a[i] != 0) return false;
    }
    return true;
}

int BitLength(std::uint64_t v) { return v == 0 ? 0 : 64 - __builtin_clzll(v); }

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
    std::int64_t primes[12];
    int prime_count = 0;
    std::int64_t q = 1;
    {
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
    }
    const bool even = d % 2 == 0;
    const std::int64_t radical = even ? 2 * q : q;
    const std::int64_t s = d / radical;
    std::int64_t strides[12];
    {
        std::int64_t stride = 1;
        for (int i = 0; i < prime_count; ++i) {
            strides[i] = stride;
            stride *= primes[i];
        }
    }

    // Sort the terms by slice r.
    const std::int64_t appearances = term_count;
    auto *start = static_cast<std::int64_t *>(
        std::calloc(static_cast<std::size_t>(s + 1), sizeof(std::int64_t)));
    auto *order = static_cast<std::int64_t *>(
        std::calloc(static_cast<std::size_t>(appearances + 1), sizeof(std::int64_t)));
    auto *slice =
        static_cast<Limb *>(std::calloc(static_cast<std::size_t>(radical) * limbs, sizeof(Limb)));
    auto *coordinates =
        static_cast<Limb *>(std::calloc(static_cast<std::size_t>(q) * limbs, sizeof(Limb)));
    auto *index_of =
        static_cast<std::int64_t *>(std::calloc(static_cast<std::size_t>(q), sizeof(std::int64_t)));
    bool ok = start != nullptr && order != nullptr && slice != nullptr && coordinates != nullptr &&
              index_of != nullptr;
    auto position = [terms](const std::int64_t a) { return terms[a].exponent; };
    if (ok) {
        for (std::int64_t a = 0; a < appearances; ++a) ++start[position(a) % s + 1];
        for (std::int64_t r = 0; r < s; ++r) start[r + 1] += start[r];
        auto *fill = static_cast<std::int64_t *>(
            std::calloc(static_cast<std::size_t>(s), sizeof(std::int64_t)));
        ok = fill != nullptr;
        if (ok) {
            for (std::int64_t a = 0; a < appearances; ++a) {
                const std::int64_t r = position(a) % s;
                order[start[r] + fill[r]++] = a;
            }
        }
        std::free(fill);
        for (std::int64_t u = 0; ok && u < q; ++u) {
            std::int64_t index = 0;
            for (int i = 0; i < prime_count; ++i) index += (u % primes[i]) * strides[i];
            index_of[u] = index;
        }
    }
    rational = true;
    std::memset(value, 0, sizeof(Limb) * static_cast<std::size_t>(limbs));
    for (std::int64_t r = 0; ok && rational && r < s; ++r) {
        if (start[r] == start[r + 1]) continue;  // no term: every coordinate is 0
        std::memset(slice, 0, sizeof(Limb) * static_cast<std::size_t>(radical * limbs));
        for (std::int64_t i = start[r]; i < start[r + 1]; ++i) {
            const ExactTerm &term = terms[order[i]];
            AddScaledInteger(slice + (term.exponent / s) * limbs, limbs, term.significand,
                             term.power - unit_power);
        }
        // g[u], put at its tensor index.
        std::memset(coordinates, 0, sizeof(Limb) * static_cast<std::size_t>(q * limbs));
        for (std::int64_t u = 0; u < q; ++u) {
            Limb *g = coordinates + index_of[u] * limbs;
            std::memcpy(g, slice + u * limbs, sizeof(Limb) * static_cast<std::size_t>(limbs));
            if (even) {
                // (-1)^u R[u] + (-1)^(u + q) R[u + q], q odd
                AddLimbs(g, slice + (u + q) * limbs, limbs, true);
                if (u % 2 != 0) NegateInPlace(g, limbs);
            }
        }
        for (int i = 0; i < prime_count; ++i) {
            const std::int64_t p = primes[i];
            for (std::int64_t index = 0; index < q; ++index) {
                if ((index / strides[i]) % p != p - 1) continue;
                Limb *last = coordinates + index * limbs;
                for (std::int64_t v = 1; v < p; ++v)
                    AddLimbs(coordinates + (index - v * strides[i]) * limbs, last, limbs, true);
                std::memset(last, 0, sizeof(Limb) * static_cast<std::size_t>(limbs));
            }
        }
        for (std::int64_t index = (r == 0 ? 1 : 0); index < q && rational; ++index) {
            rational = AllZero(coordinates + index * limbs, limbs);
        }
        if (r == 0 && rational)
            std::memcpy(value, coordinates, sizeof(Limb) * static_cast<std::size_t>(limbs));
    }
    std::free(start);
    std::free(order);
    std::free(slice);
    std::free(coordinates);
    std::free(index_of);
    return ok;
}

}  // namespace dct_ii_engine
