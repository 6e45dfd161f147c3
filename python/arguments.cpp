// SPDX-License-Identifier: MIT
// Each argument checked as SciPy checks it: integers must be integers (a float
// is a TypeError), values out of range are a ValueError, axes out of range an
// AxisError.
#include "arguments.h"

#include <unistd.h>

#include <cstring>

#include "DCT-II.h"
#include "errors.h"

namespace dctref_python {
namespace {

// An integer argument (anything with __index__), clipped to Py_ssize_t.
bool Integer(PyObject *value, const char *name, Py_ssize_t *out) {
    // Anything without __index__ stops here with a TypeError naming the argument, so 2.0 is
    // refused rather than truncated. A Python bool has __index__ and passes as 0 or 1.
    if (!PyIndex_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s must be an integer, not %.100s", name,
                     Py_TYPE(value)->tp_name);
        return false;
    }
    *out = PyNumber_AsSsize_t(value, nullptr);
    // -1 is both a legitimate value and the error return, so only a pending exception marks
    // failure. The null passed above asks for clipping instead of an OverflowError: 2**70 becomes
    // the largest Py_ssize_t, and the callers' range checks then refuse or cap it.
    return !(*out == -1 && PyErr_Occurred());
}

// The types whose orthogonal matrix carries end factors.
bool HasEndFactors(int kind, int type) {
    // Type 4 is false for both kinds, and so is type 1 for a kind other than DCT_II_COSINE. For
    // these ParseTransform accepts orthogonalize=True under any norm, as there is no end factor to
    // apply.
    return kind == DCT_II_COSINE ? type != 4 : type == 2 || type == 3;
}

// A null or None `given` means the axis keeps `length`, which goes through the same checks: an
// axis of length 0 is refused too. *size is written only on success.
bool Size(PyObject *given, Py_ssize_t length, std::int32_t *size) {
    Py_ssize_t n = length;
    if (given != nullptr && given != Py_None && !Integer(given, "n", &n)) return false;
    if (n < 1) {
        PyErr_Format(PyExc_ValueError, "invalid number of data points (%zd) specified", n);
        return false;
    }
    // Tested while n is still a Py_ssize_t, since the cast below would otherwise wrap. Values
    // clipped by Integer end here as well.
    if (n > INT32_MAX) {
        PyErr_Format(PyExc_ValueError, "%zd data points are more than the library takes (%ld)", n,
                     static_cast<long>(INT32_MAX));
        return false;
    }
    *size = static_cast<std::int32_t>(n);
    return true;
}

// With 3 dimensions the accepted range is -3 to 2, and -1 becomes 2. With 0 dimensions no axis
// passes.
bool NormalAxis(Py_ssize_t axis, int dimensions, int *out) {
    if (axis < -dimensions || axis >= dimensions) {
        AxisOutOfRange(axis, dimensions);
        return false;
    }
    *out = static_cast<int>(axis < 0 ? axis + dimensions : axis);
    return true;
}

// An int or a sequence of ints, into a new list.
PyObject *IntegerList(PyObject *given, const char *name) {
    // The list takes its own reference to `given`; on both paths the caller owns the list returned
    // and must release it.
    if (PyIndex_Check(given)) return Py_BuildValue("[O]", given);
    PyObject *list = PySequence_List(given);
    if (list == nullptr) {
        PyErr_Format(PyExc_TypeError, "%s must be an integer or a sequence of integers", name);
    }
    return list;
}

}  // namespace

// The order matters: orthogonalize is judged against the type and norm already stored, and direct
// against the norm that orthogonalize may have changed. On false a Python exception is set and *t
// may be partly filled.
bool ParseTransform(const int kind, const int direction, PyObject *type, PyObject *norm,
                    PyObject *orthogonalize, PyObject *direct, Transform *t) {
    // Fields without an argument here, such as `copy`, start at zero, and `direct` stays zero when
    // its argument is null.
    std::memset(t, 0, sizeof *t);
    t->kind = kind;
    t->direction = direction;
    Py_ssize_t number = 2;
    if (type != nullptr && !Integer(type, "type", &number)) return false;
    if (number < 1 || number > 4) {
        PyErr_SetString(PyExc_ValueError,
                        kind == DCT_II_SINE ? "invalid DST type" : "invalid DCT type");
        return false;
    }
    t->type = static_cast<int>(number);

    t->norm = DCT_II_NORM_BACKWARD;
    if (norm != nullptr && norm != Py_None) {
        const char *name = PyUnicode_Check(norm) ? PyUnicode_AsUTF8(norm) : nullptr;
        // A string that cannot be encoded as UTF-8 (a lone surrogate) leaves an exception pending.
        // It is cleared so that the ValueError below, whose %R runs Python code, starts from a
        // clean state.
        if (name == nullptr) PyErr_Clear();
        if (name != nullptr && std::strcmp(name, "backward") == 0) {
            t->norm = DCT_II_NORM_BACKWARD;
        } else if (name != nullptr && std::strcmp(name, "ortho") == 0) {
            t->norm = DCT_II_NORM_ORTHO;
        } else if (name != nullptr && std::strcmp(name, "forward") == 0) {
            t->norm = DCT_II_NORM_FORWARD;
        } else {
            PyErr_Format(PyExc_ValueError,
                         "Invalid norm value %R, should be \"backward\", \"ortho\" or \"forward\"",
                         norm);
            return false;
        }
    }

    // None means orthogonal exactly when norm is "ortho", as in SciPy.
    if (orthogonalize != nullptr && orthogonalize != Py_None) {
        const int wanted = PyObject_IsTrue(orthogonalize);
        // A negative result means the truth test itself raised, as a NumPy array of several
        // elements does; that exception is passed on.
        if (wanted < 0) return false;
        // Only two combinations need action: "ortho" with a false value switches to the uniform
        // variant, and another norm with a true value is refused if the type has end factors. The
        // remaining ones agree with the norm as stored.
        if (t->norm == DCT_II_NORM_ORTHO && !wanted) {
            t->norm = DCT_II_NORM_ORTHO_UNIFORM;
        } else if (t->norm != DCT_II_NORM_ORTHO && wanted && HasEndFactors(kind, t->type)) {
            PyErr_SetString(PyExc_NotImplementedError,
                            "orthogonalize=True is computed with norm='ortho' only: the end "
                            "factors of another normalisation are not correctly rounded here");
            return false;
        }
    }

    if (direct != nullptr) {
        const int wanted = PyObject_IsTrue(direct);
        if (wanted < 0) return false;
        if (wanted && (t->type != 2 || t->norm != DCT_II_NORM_BACKWARD)) {
            PyErr_SetString(PyExc_ValueError,
                            "direct=True gives the bits of the program's own DCT-II, the direct "
                            "double sum: type=2 and norm=None or 'backward' only");
            return false;
        }
        t->direct = wanted != 0;
    }
    return true;
}

// With 8 processors, -1 gives 8, -8 gives 1 and -9 is an error. A positive count is not limited to
// the processors, only capped at INT32_MAX.
bool ParseWorkers(PyObject *workers, int *count) {
    *count = 1;
    if (workers == nullptr || workers == Py_None) return true;
    Py_ssize_t wanted;
    if (!Integer(workers, "workers", &wanted)) return false;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it cannot tell; one processor is then assumed, which leaves -1 as
    // the only negative value accepted.
    const Py_ssize_t processors = online > 0 ? online : 1;
    if (wanted == 0) {
        PyErr_SetString(PyExc_ValueError, "workers must not be zero");
        return false;
    }
    if (wanted < 0) {
        if (wanted < -processors) {
            PyErr_Format(PyExc_ValueError,
                         "workers value out of range; got %zd, must not be less than %zd", wanted,
                         -processors);
            return false;
        }
        wanted += processors + 1;
    }
    *count = wanted > INT32_MAX ? INT32_MAX : static_cast<int>(wanted);
    return true;
}

bool ParseAxis(PyObject *axis, PyObject *n, const int dimensions, const npy_intp *shape,
               Axes *axes) {
    Py_ssize_t given = -1;
    if (axis != nullptr && !Integer(axis, "axis", &given)) return false;
    axes->count = 1;
    // The && fixes the order: shape is indexed by the normalised axis, so it may be read only once
    // NormalAxis has succeeded.
    return NormalAxis(given, dimensions, &axes->axis[0]) &&
           Size(n, shape[axes->axis[0]], &axes->size[0]);
}

// Both lists are owned here, so failures clear `ok` and fall through to the single release at the
// end instead of returning early.
bool ParseAxes(PyObject *axes_given, PyObject *s, const int dimensions, const npy_intp *shape,
               Axes *axes) {
    const bool has_axes = axes_given != nullptr && axes_given != Py_None;
    const bool has_s = s != nullptr && s != Py_None;
    PyObject *axis_list = has_axes ? IntegerList(axes_given, "axes") : nullptr;
    PyObject *size_list = has_s ? IntegerList(s, "s") : nullptr;
    bool ok = (!has_axes || axis_list != nullptr) && (!has_s || size_list != nullptr);
    // !ok comes first because PyList_GET_SIZE must not see a null list.
    const Py_ssize_t count = !ok        ? 0
                             : has_axes ? PyList_GET_SIZE(axis_list)
                             : has_s    ? PyList_GET_SIZE(size_list)
                                        : dimensions;
    if (ok && has_axes && has_s && PyList_GET_SIZE(size_list) != count) {
        PyErr_SetString(PyExc_ValueError,
                        "when given, axes and shape arguments have to be of the same length");
        ok = false;
    }
    if (ok && count > dimensions) {
        PyErr_SetString(PyExc_ValueError, has_axes ? "axes exceeds dimensionality of input"
                                                   : "shape requires more axes than are present");
        ok = false;
    }
    axes->count = static_cast<int>(count);
    for (Py_ssize_t i = 0; ok && i < count; ++i) {
        // Without axes, the last len(s) axes (all of them without s either).
        Py_ssize_t axis = static_cast<Py_ssize_t>(i) - count;
        if (has_axes) ok = Integer(PyList_GET_ITEM(axis_list, i), "axes", &axis);
        ok = ok && NormalAxis(axis, dimensions, &axes->axis[i]);
        // Compared after normalisation, so axes 0 and -3 of a 3-dimensional array count as
        // duplicates.
        for (Py_ssize_t j = 0; ok && j < i; ++j) {
            if (axes->axis[j] == axes->axis[i]) {
                PyErr_SetString(PyExc_ValueError, "all axes must be unique");
                ok = false;
            }
        }
        // Leaves before shape is indexed with an axis that was refused or never stored.
        if (!ok) break;
        // -1 in s keeps that axis's length, as in SciPy.
        Py_ssize_t size = shape[axes->axis[i]];
        if (has_s) {
            ok = Integer(PyList_GET_ITEM(size_list, i), "s", &size);
            if (ok && size == -1) size = shape[axes->axis[i]];
        }
        if (ok && size < 1) {
            PyErr_Format(PyExc_ValueError, "invalid number of data points (%zd) specified", size);
            ok = false;
        }
        ok = ok && Size(nullptr, size, &axes->size[i]);
    }
    Py_XDECREF(axis_list);
    Py_XDECREF(size_list);
    return ok;
}

// Run after both parses, since it needs the final sizes: an axis of length 1 padded to n = 2
// passes, and one of length 5 cut to 1 fails.
bool CheckSizes(const Transform &transform, const Axes &axes) {
    if (transform.kind != DCT_II_COSINE || transform.type != 1 || transform.copy) return true;
    for (int i = 0; i < axes.count; ++i) {
        if (axes.size[i] == 1) {
            PyErr_Format(PyExc_ValueError,
                         "DCT-I needs at least 2 samples: its logical size 2(n - 1) is 0 for "
                         "n = 1 (along axis %d)",
                         axes.axis[i]);
            return false;
        }
    }
    return true;
}

}  // namespace dctref_python
