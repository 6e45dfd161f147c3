// SPDX-License-Identifier: MIT
// The element types the module reads, and their conversion to doubles: exact,
// or refused with the value that has no double.
#ifndef DCTREF_PYTHON_ELEMENT_H
#define DCTREF_PYTHON_ELEMENT_H

#include <cstddef>

namespace dctref_python {

// Native byte order always: the caller converts a swapped array first.
enum class Element {
    kBool,
    kInt8,
    kInt16,
    kInt32,
    kInt64,
    kUInt8,
    kUInt16,
    kUInt32,
    kUInt64,
    kFloat32,
    kFloat64,
    kLongDouble,
};

// Room for the text of a value that has no double, with its terminating NUL.
constexpr std::size_t kValueTextSize = 64;

// Reads `count` elements, the first at `first` and each `stride` bytes after
// the one before (any alignment), into `out`. Returns false at the first
// element that no double holds exactly, with its decimal text in `inexact`
// (kValueTextSize bytes); what `out` holds then is unspecified.
bool ReadExactly(Element element, const char *first, std::ptrdiff_t stride, std::ptrdiff_t count,
                 double *out, char *inexact);

}  // namespace dctref_python

#endif  // DCTREF_PYTHON_ELEMENT_H
