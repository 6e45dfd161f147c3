// SPDX-License-Identifier: MIT
// One pass of a transform along one axis of an array: every line along the
// axis read exactly, padded with zeros or truncated to the transform's size,
// transformed by the library and written to the output, on as many threads as
// asked. Uses no Python: it runs with the interpreter's lock released.
#ifndef DCTREF_PYTHON_LINES_H
#define DCTREF_PYTHON_LINES_H

#include <cstddef>
#include <cstdint>

#include "element.h"

namespace dctref_python {

// NumPy's own limit is 32 (64 from NumPy 2).
constexpr int kMaxDimensions = 64;

// What the library computes on each line: DCT_II_transform's arguments, or
// with `direct` DCT_II_into, or with `copy` the samples themselves.
struct Transform {
    int kind;
    int type;
    int norm;
    int direction;
    bool direct;
    bool copy;
};

struct Pass {
    // The input: its first element (the part of a complex one), element type,
    // and byte strides.
    const char *in;
    Element element;
    std::ptrdiff_t in_strides[kMaxDimensions];
    // The output, doubles (the part of a complex double), and its byte strides.
    char *out;
    std::ptrdiff_t out_strides[kMaxDimensions];
    // The shape of both, except along `axis`: `length` samples in, `count` out.
    std::ptrdiff_t shape[kMaxDimensions];
    int dimensions;
    int axis;
    std::ptrdiff_t length;
    std::int32_t count;
    Transform transform;
    int workers;
};

enum class Outcome {
    kDone,
    kInexact,  // a sample has no exact double: `value` is its text
    kMemory,   // a line's buffers, or the library's working memory
    kLibrary,  // the library refused: `status` is its code
};

struct PassResult {
    Outcome outcome;
    int status;
    char value[kValueTextSize];
};

// Every line of the pass. On any failure some lines may have been written.
PassResult RunPass(const Pass &pass);

}  // namespace dctref_python

#endif  // DCTREF_PYTHON_LINES_H
