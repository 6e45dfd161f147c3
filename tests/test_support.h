// SPDX-License-Identifier: MIT
// Small helpers shared by the routine-level tests and the measuring tools.
#ifndef DCT_II_TESTS_TEST_SUPPORT_H
#define DCT_II_TESTS_TEST_SUPPORT_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DCT-II.h"

namespace dct_ii_test {

// Whether this build runs ten times slower or more than a Release one:
// unoptimised, or under a sanitizer. Long cases sample there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSlowBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSlowBuild = true;
#elif defined(__OPTIMIZE__)
constexpr bool kSlowBuild = false;
#else
constexpr bool kSlowBuild = true;
#endif
#elif defined(__OPTIMIZE__)
constexpr bool kSlowBuild = false;
#else
constexpr bool kSlowBuild = true;
#endif

// A whole file's bytes (empty when it cannot be read), and a text's lines.
inline std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Calls DCT_II and takes the block over, releasing it as its owner must.
inline std::vector<double> Transform(const std::vector<double> &samples) {
    double *block = DCT_II(static_cast<std::int32_t>(samples.size()), samples.data());
    std::vector<double> coefficients(block, block + samples.size());
    std::free(block);
    return coefficients;
}

// n samples drawn uniformly from [-1, 1), the same for the same seed.
inline std::vector<double> RandomSamples(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> samples(n);
    for (double &v : samples) v = uniform(engine);
    return samples;
}

// Where the tests put their files: TMPDIR, or /tmp when it is unset or empty.
inline std::string TemporaryFolder() {
    const char *folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

inline std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Distance in units in the last place between two finite doubles, counting
// the doubles that lie between them (+0 and -0 count as the same point).
inline std::uint64_t UlpDistance(double a, double b) {
    // Maps doubles onto integers in the order of their values.
    const auto ordered = [](double v) {
        const auto bits = static_cast<std::int64_t>(Bits(v));
        return bits < 0 ? -(bits & INT64_MAX) : bits;
    };
    const std::int64_t x = ordered(a);
    const std::int64_t y = ordered(b);
    // The gap can exceed INT64_MAX, so it is taken in unsigned arithmetic.
    return x > y ? static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(y)
                 : static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(x);
}

// Whether each value of `got` lies within `ulps` units in the last place of
// the largest magnitude of `reference` from its counterpart there: the
// measuring tools' check of a correctly rounded result against a far more
// precise one rounded (a NaN anywhere fails it).
inline bool WithinUlpsOfLargest(const std::vector<double> &reference,
                                const std::vector<double> &got, double ulps) {
    double largest = 0.0;
    for (const double v : reference) largest = std::fmax(largest, std::fabs(v));
    const double ulp = std::nextafter(largest, HUGE_VAL) - largest;
    for (std::size_t k = 0; k < reference.size(); ++k) {
        if (!(std::fabs(got[k] - reference[k]) <= ulps * ulp)) return false;
    }
    return true;
}

}  // namespace dct_ii_test

#endif  // DCT_II_TESTS_TEST_SUPPORT_H
