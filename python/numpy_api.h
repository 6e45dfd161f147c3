// SPDX-License-Identifier: MIT
// NumPy's C API for every file of the module: one table of its functions,
// imported once by the module's initialisation (module.cpp).
#ifndef DCTREF_PYTHON_NUMPY_API_H
#define DCTREF_PYTHON_NUMPY_API_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#define PY_ARRAY_UNIQUE_SYMBOL dctref_numpy_api
#ifndef DCTREF_IMPORTS_NUMPY
#define NO_IMPORT_ARRAY
#endif
#include <numpy/arrayobject.h>

#endif  // DCTREF_PYTHON_NUMPY_API_H
