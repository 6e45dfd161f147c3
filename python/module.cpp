// SPDX-License-Identifier: MIT
// The module dctref: scipy.fft's dct, idct, dst, idst and their n-dimensional
// forms on the DCT-II library's correctly rounded transforms.
#define DCTREF_IMPORTS_NUMPY
#include "numpy_api.h"
// The line above must come first: it defines NumPy's function table here.

#include "DCT-II.h"
#include "arguments.h"
#include "docstrings.h"
#include "errors.h"
#include "lines.h"
#include "samples.h"

namespace dctref_python {
namespace {

// Every pass over `samples`, one per axis, the output of one the input of the
// next. Takes over samples.array.
PyObject *Transformed(Samples samples, const Transform &transform, const Axes &axes, int workers) {
    PyArrayObject *current = samples.array;
    Element element = samples.element;
    const int type = samples.complex ? NPY_CDOUBLE : NPY_DOUBLE;
    for (int i = 0; i < axes.count; ++i) {
        const int dimensions = PyArray_NDIM(current);
        npy_intp shape[kMaxDimensions];
        for (int d = 0; d < dimensions; ++d) shape[d] = PyArray_DIM(current, d);
        const int axis = axes.axis[i];
        const npy_intp length = shape[axis];
        shape[axis] = axes.size[i];
        PyArrayObject *out =
            reinterpret_cast<PyArrayObject *>(PyArray_SimpleNew(dimensions, shape, type));
        if (out == nullptr) return Py_DECREF(current), nullptr;

        Pass pass{};
        pass.element = element;
        pass.dimensions = dimensions;
        pass.axis = axis;
        pass.length = length;
        pass.count = axes.size[i];
        pass.transform = transform;
        pass.workers = workers;
        for (int d = 0; d < dimensions; ++d) {
            pass.in_strides[d] = PyArray_STRIDE(current, d);
            pass.out_strides[d] = PyArray_STRIDE(out, d);
            pass.shape[d] = shape[d];
        }
        // A complex array is two passes, one per part: the imaginary part is
        // the second half of each element.
        const int parts = samples.complex ? 2 : 1;
        const npy_intp in_part = PyArray_ITEMSIZE(current) / 2;
        PassResult result{};
        Py_BEGIN_ALLOW_THREADS;
        for (int part = 0; part < parts; ++part) {
            pass.in = PyArray_BYTES(current) + part * in_part;
            pass.out = PyArray_BYTES(out) + part * static_cast<npy_intp>(sizeof(double));
            result = RunPass(pass);
            if (result.outcome != Outcome::kDone) break;
        }
        Py_END_ALLOW_THREADS;
        Py_DECREF(current);
        if (result.outcome != Outcome::kDone) {
            Py_DECREF(out);
            return PassFailed(result, transform);
        }
        current = out;
        element = Element::kFloat64;
    }
    return reinterpret_cast<PyObject *>(current);
}

// dct, idct, dst and idst.
PyObject *AlongAxis(PyObject *args, PyObject *kwargs, int kind, int direction, bool has_direct) {
    static const char *with_direct[] = {"x",      "type",        "n",       "axis",
                                        "norm",   "overwrite_x", "workers", "orthogonalize",
                                        "direct", nullptr};
    PyObject *x, *type = nullptr, *n = nullptr, *axis = nullptr, *norm = nullptr;
    PyObject *overwrite = nullptr, *workers = nullptr, *orthogonalize = nullptr, *direct = nullptr;
    // Without direct, its keyword is unknown: the list ends before it.
    static const char *without_direct[] = {
        "x", "type", "n", "axis", "norm", "overwrite_x", "workers", "orthogonalize", nullptr};
    const bool parsed =
        has_direct
            ? PyArg_ParseTupleAndKeywords(args, kwargs, "O|OOOOOOO$O:dct",
                                          const_cast<char **>(with_direct), &x, &type, &n, &axis,
                                          &norm, &overwrite, &workers, &orthogonalize, &direct)
            : PyArg_ParseTupleAndKeywords(args, kwargs, "O|OOOOOOO",
                                          const_cast<char **>(without_direct), &x, &type, &n, &axis,
                                          &norm, &overwrite, &workers, &orthogonalize);
    if (!parsed) return nullptr;
    Transform transform;
    int threads;
    if (!ParseTransform(kind, direction, type, norm, orthogonalize, direct, &transform) ||
        !ParseWorkers(workers, &threads) ||
        (overwrite != nullptr && PyObject_IsTrue(overwrite) < 0))
        return nullptr;
    Samples samples;
    if (!ReadSamples(x, &samples)) return nullptr;
    Axes axes;
    if (!ParseAxis(axis, n, PyArray_NDIM(samples.array), PyArray_DIMS(samples.array), &axes) ||
        !CheckSizes(transform, axes)) {
        Py_DECREF(samples.array);
        return nullptr;
    }
    return Transformed(samples, transform, axes, threads);
}

// dctn, idctn, dstn and idstn.
PyObject *OverAxes(PyObject *args, PyObject *kwargs, int kind, int direction) {
    static const char *keywords[] = {
        "x", "type", "s", "axes", "norm", "overwrite_x", "workers", "orthogonalize", nullptr};
    PyObject *x, *type = nullptr, *s = nullptr, *axes_given = nullptr, *norm = nullptr;
    PyObject *overwrite = nullptr, *workers = nullptr, *orthogonalize = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|OOOOOO$O", const_cast<char **>(keywords), &x,
                                     &type, &s, &axes_given, &norm, &overwrite, &workers,
                                     &orthogonalize))
        return nullptr;
    Transform transform;
    int threads;
    if (!ParseTransform(kind, direction, type, norm, orthogonalize, nullptr, &transform) ||
        !ParseWorkers(workers, &threads) ||
        (overwrite != nullptr && PyObject_IsTrue(overwrite) < 0))
        return nullptr;
    Samples samples;
    if (!ReadSamples(x, &samples)) return nullptr;
    Axes axes;
    if (!ParseAxes(axes_given, s, PyArray_NDIM(samples.array), PyArray_DIMS(samples.array),
                   &axes) ||
        !CheckSizes(transform, axes)) {
        Py_DECREF(samples.array);
        return nullptr;
    }
    if (axes.count > 0) return Transformed(samples, transform, axes, threads);
    // No axis: the samples themselves, converted exactly, as a copy of one
    // dimension at least.
    PyArrayObject *array = samples.array;
    if (PyArray_NDIM(array) == 0) {
        npy_intp one = 1;
        PyArray_Dims shape = {&one, 1};
        samples.array =
            reinterpret_cast<PyArrayObject *>(PyArray_Newshape(array, &shape, NPY_CORDER));
        if (samples.array == nullptr) return Py_DECREF(array), nullptr;
    } else {
        Py_INCREF(array);
    }
    Transform copy{};
    copy.copy = true;
    Axes whole{};
    whole.count = 1;
    whole.axis[0] = PyArray_NDIM(samples.array) - 1;
    whole.size[0] = static_cast<std::int32_t>(PyArray_DIM(samples.array, whole.axis[0]));
    PyObject *copied = Transformed(samples, copy, whole, threads);
    if (copied == nullptr || PyArray_NDIM(array) != 0) return Py_DECREF(array), copied;
    PyArray_Dims none = {nullptr, 0};
    PyObject *scalar_shaped =
        PyArray_Newshape(reinterpret_cast<PyArrayObject *>(copied), &none, NPY_CORDER);
    Py_DECREF(copied);
    Py_DECREF(array);
    return scalar_shaped;
}

PyObject *Dct(PyObject *, PyObject *args, PyObject *kwargs) {
    return AlongAxis(args, kwargs, DCT_II_COSINE, DCT_II_FORWARD, true);
}
PyObject *Idct(PyObject *, PyObject *args, PyObject *kwargs) {
    return AlongAxis(args, kwargs, DCT_II_COSINE, DCT_II_INVERSE, false);
}
PyObject *Dst(PyObject *, PyObject *args, PyObject *kwargs) {
    return AlongAxis(args, kwargs, DCT_II_SINE, DCT_II_FORWARD, false);
}
PyObject *Idst(PyObject *, PyObject *args, PyObject *kwargs) {
    return AlongAxis(args, kwargs, DCT_II_SINE, DCT_II_INVERSE, false);
}
PyObject *Dctn(PyObject *, PyObject *args, PyObject *kwargs) {
    return OverAxes(args, kwargs, DCT_II_COSINE, DCT_II_FORWARD);
}
PyObject *Idctn(PyObject *, PyObject *args, PyObject *kwargs) {
    return OverAxes(args, kwargs, DCT_II_COSINE, DCT_II_INVERSE);
}
PyObject *Dstn(PyObject *, PyObject *args, PyObject *kwargs) {
    return OverAxes(args, kwargs, DCT_II_SINE, DCT_II_FORWARD);
}
PyObject *Idstn(PyObject *, PyObject *args, PyObject *kwargs) {
    return OverAxes(args, kwargs, DCT_II_SINE, DCT_II_INVERSE);
}

#define DCTREF_METHOD(name, function, doc)                                           \
    {                                                                                \
        name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function)), \
            METH_VARARGS | METH_KEYWORDS, doc                                        \
    }

PyMethodDef methods[] = {
    DCTREF_METHOD("dct", Dct, kDctDoc),    DCTREF_METHOD("idct", Idct, kIdctDoc),
    DCTREF_METHOD("dst", Dst, kDstDoc),    DCTREF_METHOD("idst", Idst, kIdstDoc),
    DCTREF_METHOD("dctn", Dctn, kDctnDoc), DCTREF_METHOD("idctn", Idctn, kIdctnDoc),
    DCTREF_METHOD("dstn", Dstn, kDstnDoc), DCTREF_METHOD("idstn", Idstn, kIdstnDoc),
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "dctref", kModuleDoc, -1, methods, nullptr, nullptr, nullptr, nullptr};

}  // namespace
}  // namespace dctref_python

PyMODINIT_FUNC PyInit_dctref(void) {
    import_array();
    if (!dctref_python::LoadAxisError()) return nullptr;
    PyObject *m = PyModule_Create(&dctref_python::module);
    if (m == nullptr) return nullptr;
    PyObject *version = PyUnicode_FromFormat("%d.%d.%d", DCT_II_VERSION_MAJOR, DCT_II_VERSION_MINOR,
                                             DCT_II_VERSION_PATCH);
    if (version == nullptr || PyModule_AddObject(m, "__version__", version) != 0) {
        Py_XDECREF(version);
        Py_DECREF(m);
        return nullptr;
    }
    return m;
}
