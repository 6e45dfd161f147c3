// SPDX-License-Identifier: MIT
// The input array as the passes read it: native byte order, an element type
// that converts to double exactly, and whether it is complex.
#ifndef DCTREF_PYTHON_SAMPLES_H
#define DCTREF_PYTHON_SAMPLES_H

#include "element.h"
#include "numpy_api.h"

namespace dctref_python {

struct Samples {
    PyArrayObject *array;  // owned
    Element element;       // of each part, for a complex array
    bool complex;
};

// Takes any array-like. False with TypeError for what holds no numbers, or
// ValueError for a Python integer in an object array that has no exact double.
bool ReadSamples(PyObject *x, Samples *samples);

}  // namespace dctref_python

#endif  // DCTREF_PYTHON_SAMPLES_H
