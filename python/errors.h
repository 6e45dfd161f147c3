// SPDX-License-Identifier: MIT
// The module's exceptions: SciPy's types, with messages in words. The
// library's status codes never reach the caller as numbers.
#ifndef DCTREF_PYTHON_ERRORS_H
#define DCTREF_PYTHON_ERRORS_H

#include "lines.h"
#include "numpy_api.h"

namespace dctref_python {

// Finds NumPy's AxisError (a ValueError and an IndexError); at import.
bool LoadAxisError();

// Sets AxisError for `axis` out of range for `dimensions`; returns null.
PyObject *AxisOutOfRange(Py_ssize_t axis, int dimensions);

// Sets the exception for a pass that failed; returns null.
PyObject *PassFailed(const PassResult &result, const Transform &transform);

}  // namespace dctref_python

#endif  // DCTREF_PYTHON_ERRORS_H
