// SPDX-License-Identifier: MIT
// A C++ program that calls DCT_II through CMake: find_package(DCT-II) after an
// install, or add_subdirectory on the source tree. It prints each coefficient
// as a hexadecimal float and as its 64 bits, for comparison with the
// reference values.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DCT-II.h"

int main() {
    const double samples[] = {0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0};
    const auto count = static_cast<std::int32_t>(sizeof samples / sizeof samples[0]);
    double *coefficients = DCT_II(count, samples);
    for (std::int32_t k = 0; k < count; ++k) {
        std::uint64_t bits;
        std::memcpy(&bits, &coefficients[k], sizeof bits);
        std::printf("%d %a %016" PRIx64 "\n", static_cast<int>(k), coefficients[k], bits);
    }
    std::free(coefficients);  // the caller owns the block
    coefficients = nullptr;
    return 0;
}
