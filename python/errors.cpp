// SPDX-License-Identifier: MIT
// The exceptions for what a pass can meet, and AxisError.
#include "errors.h"

#include "DCT-II.h"

namespace dctref_python {
namespace {

// Turns failures into pending Python exceptions. The setters return null, so a caller can return
// their result directly. They touch Python objects and need the interpreter's lock, unlike the
// pass whose result is reported. LoadAxisError must have succeeded before AxisOutOfRange is
// called, since it fills this pointer, an owned reference that is never released here.
PyObject *axis_error = nullptr;

const char *KindName(const Transform &t) { return t.kind == DCT_II_SINE ? "DST" : "DCT"; }

// The "?" at index 0 lets type index the table directly, and also stands for a type out of range.
const char *TypeName(int type) {
    static const char *const names[] = {"?", "I", "II", "III", "IV"};
    return type >= 1 && type <= 4 ? names[type] : names[0];
}

}  // namespace

bool LoadAxisError() {
    // numpy.exceptions from NumPy 1.25 on, numpy itself before.
    PyObject *exceptions = PyImport_ImportModule("numpy.exceptions");
    if (exceptions == nullptr) {
        // The failed import left an exception set; it must be cleared before more Python calls are
        // made.
        PyErr_Clear();
        exceptions = PyImport_ImportModule("numpy");
        if (exceptions == nullptr) return false;
    }
    axis_error = PyObject_GetAttrString(exceptions, "AxisError");
    Py_DECREF(exceptions);
    return axis_error != nullptr;
}

PyObject *AxisOutOfRange(const Py_ssize_t axis, const int dimensions) {
    // AxisError words its own message from the two numbers, such as axis 3 for 2 dimensions. If
    // building it fails, that failure's exception stays set instead.
    PyObject *error = PyObject_CallFunction(axis_error, "ni", axis, dimensions);
    if (error != nullptr) {
        PyErr_SetObject(axis_error, error);
        Py_DECREF(error);
    }
    return nullptr;
}

PyObject *PassFailed(const PassResult &result, const Transform &transform) {
    switch (result.outcome) {
        case Outcome::kInexact:
            return PyErr_Format(PyExc_ValueError,
                                "x holds %s, which has no exact double: the samples are taken "
                                "exactly, so convert it yourself if a rounded value will do",
                                result.value);
        case Outcome::kMemory:
            return PyErr_NoMemory();
        // These outcomes leave the switch to be told apart by the library's status below.
        case Outcome::kLibrary:
        case Outcome::kDone:
            break;
    }
    if (result.status == DCT_II_ERROR_SIZE)
        return PyErr_Format(PyExc_ValueError, "%s-%s needs at least 2 samples", KindName(transform),
                            TypeName(transform.type));
    // The arguments are the module's own, checked before: a refusal is a fault here.
    return PyErr_Format(PyExc_SystemError, "the DCT-II library refused the module's arguments (%s)",
                        result.status == DCT_II_ERROR_ARGUMENT  ? "an unknown transform"
                        : result.status == DCT_II_ERROR_COUNT   ? "a negative count"
                        : result.status == DCT_II_ERROR_NULL    ? "a null block"
                        : result.status == DCT_II_ERROR_OVERLAP ? "overlapping blocks"
                                                                : "an unknown status");
}

}  // namespace dctref_python
