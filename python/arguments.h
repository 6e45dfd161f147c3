// SPDX-License-Identifier: MIT
// SciPy's arguments, read with SciPy's meanings and exception types.
#ifndef DCTREF_PYTHON_ARGUMENTS_H
#define DCTREF_PYTHON_ARGUMENTS_H

#include <cstdint>

#include "lines.h"
#include "numpy_api.h"

namespace dctref_python {

// type, norm, orthogonalize and direct (null where the function has none)
// into the library's transform of that kind and direction.
bool ParseTransform(int kind, int direction, PyObject *type, PyObject *norm,
                    PyObject *orthogonalize, PyObject *direct, Transform *transform);

// workers: None is 1; a negative count is counted back from the processors
// online, -1 being all of them.
bool ParseWorkers(PyObject *workers, int *count);

// The axes and the transform's size along each, from axis and n (`several`
// false) or from axes and s; `dimensions` and `shape` are the input's.
struct Axes {
    int count;
    int axis[kMaxDimensions];
    std::int32_t size[kMaxDimensions];
};
bool ParseAxis(PyObject *axis, PyObject *n, int dimensions, const npy_intp *shape, Axes *axes);
bool ParseAxes(PyObject *axes_given, PyObject *s, int dimensions, const npy_intp *shape,
               Axes *axes);

// A DCT-I of one sample is not defined (its logical size is 0).
bool CheckSizes(const Transform &transform, const Axes &axes);

}  // namespace dctref_python

#endif  // DCTREF_PYTHON_ARGUMENTS_H
