// SPDX-License-Identifier: MIT
// From an array-like to an array the passes can read. Conversions made here
// with NumPy are exact ones only (byte order, float16 to float64); the rest is
// read element by element, and checked, by the passes.
#include "samples.h"

namespace dctref_python {
namespace {

// An object array's integers (Python's, or anything with __index__) must have
// an exact double, as other integers must; NumPy's cast would round them.
// Finds whether any element is complex.
bool CheckObjects(PyArrayObject *array, bool *complex) {
    PyArrayObject *flat = reinterpret_cast<PyArrayObject *>(
        PyArray_FROM_OTF(reinterpret_cast<PyObject *>(array), NPY_OBJECT, NPY_ARRAY_C_CONTIGUOUS));
    if (flat == nullptr) return false;
    PyObject **items = static_cast<PyObject **>(PyArray_DATA(flat));
    const npy_intp size = PyArray_SIZE(flat);
    bool ok = true;
    *complex = false;
    for (npy_intp i = 0; i < size && ok; ++i) {
        PyObject *item = items[i];
        if (PyComplex_Check(item)) {
            *complex = true;
            continue;
        }
        if (item == nullptr || PyFloat_Check(item) || !PyIndex_Check(item)) continue;
        PyObject *integer = PyNumber_Index(item);
        if (integer == nullptr) return Py_DECREF(flat), false;
        const double value = PyLong_AsDouble(integer);
        PyObject *back = value == -1.0 && PyErr_Occurred() ? nullptr : PyLong_FromDouble(value);
        const int same = back == nullptr ? 0 : PyObject_RichCompareBool(back, integer, Py_EQ);
        PyErr_Clear();  // an overflow above is the same inexact integer
        if (same != 1) {
            PyErr_Format(PyExc_ValueError,
                         "x holds %S, which has no exact double: the samples are taken exactly, "
                         "so convert it yourself if a rounded value will do",
                         integer);
            ok = false;
        }
        Py_XDECREF(back);
        Py_DECREF(integer);
    }
    Py_DECREF(flat);
    return ok;
}

// Replaces *array by its conversion to `descr` (a reference that is stolen).
bool Convert(PyArrayObject **array, PyArray_Descr *descr, int flags) {
    PyObject *converted =
        PyArray_FromAny(reinterpret_cast<PyObject *>(*array), descr, 0, 0, flags, nullptr);
    Py_DECREF(*array);
    *array = reinterpret_cast<PyArrayObject *>(converted);
    return converted != nullptr;
}

bool ElementOf(PyArray_Descr *descr, Element *element) {
    const int size = descr->kind == 'c' ? descr->elsize / 2 : descr->elsize;  // of a part
    switch (descr->type_num) {
        case NPY_BOOL:
            *element = Element::kBool;
            return true;
        case NPY_LONGDOUBLE:
        case NPY_CLONGDOUBLE:
            *element = Element::kLongDouble;
            return true;
        default:
            break;
    }
    if (descr->kind == 'i' || descr->kind == 'u') {
        const bool is_signed = descr->kind == 'i';
        switch (size) {
            case 1:
                *element = is_signed ? Element::kInt8 : Element::kUInt8;
                return true;
            case 2:
                *element = is_signed ? Element::kInt16 : Element::kUInt16;
                return true;
            case 4:
                *element = is_signed ? Element::kInt32 : Element::kUInt32;
                return true;
            case 8:
                *element = is_signed ? Element::kInt64 : Element::kUInt64;
                return true;
            default:
                return false;
        }
    }
    if (descr->kind == 'f' || descr->kind == 'c') {
        if (size == 4) *element = Element::kFloat32;
        if (size == 8) *element = Element::kFloat64;
        return size == 4 || size == 8;
    }
    return false;
}

}  // namespace

bool ReadSamples(PyObject *x, Samples *samples) {
    PyArrayObject *array = reinterpret_cast<PyArrayObject *>(PyArray_FROM_O(x));
    if (array == nullptr) return false;
    PyArray_Descr *descr = PyArray_DESCR(array);
    if (descr->type_num == NPY_OBJECT) {
        bool complex = false;
        if (!CheckObjects(array, &complex)) return Py_DECREF(array), false;
        const int target = complex ? NPY_CDOUBLE : NPY_DOUBLE;
        if (!Convert(&array, PyArray_DescrFromType(target), NPY_ARRAY_FORCECAST)) return false;
    } else if (descr->type_num == NPY_HALF) {
        if (!Convert(&array, PyArray_DescrFromType(NPY_DOUBLE), 0)) return false;
    } else if (PyArray_ISBYTESWAPPED(array)) {
        if (!Convert(&array, PyArray_DescrNewByteorder(descr, NPY_NATIVE), 0)) return false;
    }
    descr = PyArray_DESCR(array);
    Element element = Element::kBool;
    if ((!PyArray_ISNUMBER(array) && !PyArray_ISBOOL(array)) || !ElementOf(descr, &element)) {
        PyErr_Format(PyExc_TypeError,
                     "x must hold numbers (booleans, integers, floats or complex numbers), not %R",
                     reinterpret_cast<PyObject *>(descr));
        Py_DECREF(array);
        return false;
    }
    samples->array = array;
    samples->element = element;
    samples->complex = PyArray_ISCOMPLEX(array);
    return true;
}

}  // namespace dctref_python
