// SPDX-License-Identifier: MIT
#include "golden_references.h"

#include <cstring>

namespace dct_ii_test {

namespace {

// FNV-1a over the bytes of each double's bits, least significant first, as
// tests/make_golden.py computes it.
std::uint64_t Digest(std::uint64_t digest, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 64; shift += 8) {
        digest = (digest ^ ((bits >> shift) & 0xFF)) * UINT64_C(0x100000001b3);
    }
    return digest;
}

std::uint64_t ComputeCosineDigest() {
    constexpr double kPi = 3.141592653589793;
    std::uint64_t digest = UINT64_C(0xcbf29ce484222325);
    for (const GoldenTable &table : kGoldenTables) {
        const auto twice_count = static_cast<double>(2 * static_cast<std::int64_t>(table.count));
        for (std::int32_t k = 0; k < table.count; ++k) {
            const double k_pi = static_cast<double>(k) * kPi;
            for (std::int32_t j = 0; j < table.count; ++j) {
                const auto odd = static_cast<double>(2 * static_cast<std::int64_t>(j) + 1);
                // The angle as the routine forms it; volatile so that the
                // compiler cannot fold the cosine.
                volatile double angle = (odd * k_pi) / twice_count;
                digest = Digest(digest, std::cos(angle));
            }
        }
    }
    return digest;
}

}  // namespace

std::uint64_t CosineDigest() {
    static const std::uint64_t digest = ComputeCosineDigest();
    return digest;
}

const ReferenceSet *ReferenceSetInUse() {
    for (const ReferenceSet &set : kReferenceSets) {
        if (set.cosine_digest == CosineDigest()) return &set;
    }
    return nullptr;
}

const char *ReferenceSetName(const ReferenceSet *set) {
    return set != nullptr ? set->name : "unknown";
}

}  // namespace dct_ii_test
