// SPDX-License-Identifier: MIT
// The reference coefficients of the golden tests, computed outside the program
// by tests/make_golden.py, and which of their sets this process's cos matches.
//
// The coefficients depend on the C library's cos, so they exist once for each
// known implementation (a reference set). A set is identified by a digest of
// the bits of cos at every angle its tables use: the process computes that
// digest with its own cos and takes the set whose digest it matches. A cos that
// matches gives the set's cosine at every one of those angles, so the set's
// coefficients are then exactly the ones the routine must give; a cos that
// matches none has no reference here.
#ifndef DCT_II_TESTS_GOLDEN_REFERENCES_H
#define DCT_II_TESTS_GOLDEN_REFERENCES_H

#include <cmath>
#include <cstdint>
#include <limits>

namespace dct_ii_test {

struct GoldenTable {
    const char *name;
    std::int32_t count;
    const double *samples;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

#include "golden_cases.inc"
#include "golden_glibc_fma.inc"
#include "golden_glibc_sse2.inc"

static_assert(kGoldenSamplesDigest_glibc_fma == kGoldenSamplesDigest,
              "tests/golden_glibc_fma.inc is of other tables: run tests/make_golden.py");
static_assert(kGoldenSamplesDigest_glibc_sse2 == kGoldenSamplesDigest,
              "tests/golden_glibc_sse2.inc is of other tables: run tests/make_golden.py");

struct ReferenceSet {
    const char *name;
    std::uint64_t cosine_digest;
    const double *const *coefficients;  // one block per table of kGoldenTables
};

const ReferenceSet kReferenceSets[] = {
    {"glibc-fma", kGoldenCosineDigest_glibc_fma, kCoefficients_glibc_fma},
    {"glibc-sse2", kGoldenCosineDigest_glibc_sse2, kCoefficients_glibc_sse2},
};

// The digest of this process's cos at every angle of kGoldenTables, computed
// once and remembered.
std::uint64_t CosineDigest();

// The reference set this process's cos matches, or nullptr.
const ReferenceSet *ReferenceSetInUse();

// A set's name, or "unknown" for none.
const char *ReferenceSetName(const ReferenceSet *set);

}  // namespace dct_ii_test

#endif  // DCT_II_TESTS_GOLDEN_REFERENCES_H
