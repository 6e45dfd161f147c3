// SPDX-License-Identifier: MIT
// Prints the name of the reference set whose cosines this process's C library
// gives ("glibc-fma", "glibc-sse2"), or "unknown", and the digest that decided
// it. Scripts use it to learn which references a machine, a target or a
// GLIBC_TUNABLES setting must match before they run the tests.
#include <cstdio>

#include "golden_references.h"

int main() {
    const dct_ii_test::ReferenceSet *set = dct_ii_test::ReferenceSetInUse();
    std::printf("%s 0x%016llx\n", dct_ii_test::ReferenceSetName(set),
                static_cast<unsigned long long>(dct_ii_test::CosineDigest()));
    return 0;
}
