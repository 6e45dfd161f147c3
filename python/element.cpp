// SPDX-License-Identifier: MIT
// Exact conversion of each element type to double. Integers of up to 32 bits
// and float32 always have one; 64-bit integers and long doubles are checked
// one by one, since a rounded sample would be a wrong reference.
#include "element.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace dctref_python {
namespace {

template <typename T>
T Load(const char *at) {
    T value;
    std::memcpy(&value, at, sizeof value);  // arrays need not be aligned
    return value;
}

// 2^53: every integer of at most this magnitude is a double.
constexpr std::int64_t kExactIntegers = std::int64_t{1} << 53;
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

bool FromInt64(std::int64_t value, double *out) {
    *out = static_cast<double>(value);
    if (value >= -kExactIntegers && value <= kExactIntegers) return true;
    // The conversion rounded to 2^63 or within range: converting back is defined there.
    return *out < kTwoTo63 && static_cast<std::int64_t>(*out) == value;
}

bool FromUInt64(std::uint64_t value, double *out) {
    *out = static_cast<double>(value);
    return *out < kTwoTo64 && static_cast<std::uint64_t>(*out) == value;
}

bool FromLongDouble(long double value, double *out) {
    *out = static_cast<double>(value);
    return value != value || static_cast<long double>(*out) == value;  // NaN stays NaN
}

// Every element through `convert`, which says whether its double is exact,
// and `describe`, which writes the text of one that is not.
template <typename T, typename Convert, typename Describe>
bool ReadEach(const char *first, std::ptrdiff_t stride, std::ptrdiff_t count, double *out,
              char *inexact, Convert convert, Describe describe) {
    const char *at = first;
    for (std::ptrdiff_t i = 0; i < count; ++i, at += stride) {
        const T value = Load<T>(at);
        if (!convert(value, &out[i])) {
            describe(value, inexact);
            return false;
        }
    }
    return true;
}

// Types whose every value is a double.
template <typename T>
bool ReadWidening(const char *first, std::ptrdiff_t stride, std::ptrdiff_t count, double *out) {
    const char *at = first;
    for (std::ptrdiff_t i = 0; i < count; ++i, at += stride) out[i] = Load<T>(at);
    return true;
}

}  // namespace

bool ReadExactly(const Element element, const char *const first, const std::ptrdiff_t stride,
                 const std::ptrdiff_t count, double *const out, char *const inexact) {
    switch (element) {
        case Element::kBool:
            return ReadWidening<std::uint8_t>(first, stride, count, out);
        case Element::kInt8:
            return ReadWidening<std::int8_t>(first, stride, count, out);
        case Element::kInt16:
            return ReadWidening<std::int16_t>(first, stride, count, out);
        case Element::kInt32:
            return ReadWidening<std::int32_t>(first, stride, count, out);
        case Element::kUInt8:
            return ReadWidening<std::uint8_t>(first, stride, count, out);
        case Element::kUInt16:
            return ReadWidening<std::uint16_t>(first, stride, count, out);
        case Element::kUInt32:
            return ReadWidening<std::uint32_t>(first, stride, count, out);
        case Element::kFloat32:
            return ReadWidening<float>(first, stride, count, out);
        case Element::kFloat64:
            return ReadWidening<double>(first, stride, count, out);
        case Element::kInt64:
            return ReadEach<std::int64_t>(
                first, stride, count, out, inexact, FromInt64, [](std::int64_t v, char *text) {
                    std::snprintf(text, kValueTextSize, "%lld", static_cast<long long>(v));
                });
        case Element::kUInt64:
            return ReadEach<std::uint64_t>(
                first, stride, count, out, inexact, FromUInt64, [](std::uint64_t v, char *text) {
                    std::snprintf(text, kValueTextSize, "%llu", static_cast<unsigned long long>(v));
                });
        case Element::kLongDouble:
            return ReadEach<long double>(first, stride, count, out, inexact, FromLongDouble,
                                         [](long double v, char *text) {
                                             std::snprintf(text, kValueTextSize, "%.21Lg", v);
                                         });
    }
    return false;
}

}  // namespace dctref_python
