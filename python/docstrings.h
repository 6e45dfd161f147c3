// SPDX-License-Identifier: MIT
// The module's documentation, as help(dctref) shows it.
#ifndef DCTREF_PYTHON_DOCSTRINGS_H
#define DCTREF_PYTHON_DOCSTRINGS_H

// Builds the help text of the functions and the module from string literals joined at compile
// time, so nothing is assembled at run time. Text shared by several functions is written once as a
// macro, and two templates put the pieces in order: signature, summary, rounding promise,
// arguments, returns. Each shared block ends in a newline and the template adds another, which
// makes the blank line between sections. An edit to a block reaches every function whose template
// uses it.
#define DCTREF_ROUNDING_1D                                                            \
    "Every output is correctly rounded: the exact value of the transform of the\n"    \
    "samples (taken exactly, zero-padded or truncated to n), normalisation factors\n" \
    "and square roots included, rounded once to the nearest double, ties to even.\n"  \
    "The bits are the same on every machine.\n"

// With axes=(0, 1) the pass along axis 1 reads doubles already rounded by the pass along axis 0,
// so two roundings reach the result. The one-dimensional promise therefore cannot be reused here.
#define DCTREF_ROUNDING_ND                                                             \
    "The axes are transformed one after the other, in the order of `axes`, each\n"     \
    "pass correctly rounded: every output of a pass is the exact transform of the\n"   \
    "previous pass's doubles rounded once. The n-dimensional result is therefore\n"    \
    "NOT the correctly rounded value of the whole separable transform: it carries\n"   \
    "one rounding per axis (at most half an ulp of each intermediate value, carried\n" \
    "through the later passes), and the order of the axes can change its last bits.\n"

// Integers can be refused beyond 2^53: 9007199254740993 becomes the double 9007199254740992, which
// does not convert back to it, while 9007199254740994 passes. For n, a line of 5 samples gets
// three zeros at n=8 and loses its last two at n=3.
#define DCTREF_ARGUMENTS_1D                                                            \
    "x : array_like of booleans, integers, floats or complex numbers, any shape,\n"    \
    "    strides and byte order. Each sample is converted to a double exactly; an\n"   \
    "    integer or long double without an exact double is a ValueError. Complex\n"    \
    "    input is transformed part by part (the result is complex128).\n"              \
    "type : 1, 2, 3 or 4 (default 2).\n"                                               \
    "n : the transform's size along the axis: the input is truncated or padded with\n" \
    "    zeros to it (default: its length).\n"                                         \
    "axis : the axis transformed (default -1).\n"                                      \
    "norm : None or 'backward' (unnormalised forward transform), 'ortho' or\n"         \
    "    'forward', as in scipy.fft.\n"                                                \
    "overwrite_x : accepted and ignored: x is never modified.\n"                       \
    "workers : threads transforming independent lines (default 1; negative counts\n"   \
    "    back from the processors online). The interpreter's lock is released\n"       \
    "    while transforming.\n"                                                        \
    "orthogonalize : with norm='ortho', False leaves out the end factors of types\n"   \
    "    I to III (one factor 1/sqrt(logical size) only); None means True with\n"      \
    "    'ortho'. True with another norm is a NotImplementedError for those types.\n"

#define DCTREF_ARGUMENTS_ND                                                       \
    "x : array_like, as for the one-dimensional function.\n"                      \
    "type : 1, 2, 3 or 4 (default 2), the same along every axis.\n"               \
    "s : the transform's size along each axis of `axes` (-1 keeps the length).\n" \
    "axes : the axes transformed (default: the last len(s), or all).\n"           \
    "norm, overwrite_x, workers, orthogonalize : as for the one-dimensional function.\n"

// Both templates end with this block, so it speaks of n and s together. The SystemError of
// PassFailed is not listed: it reports a fault in the module, not in the caller's arguments.
#define DCTREF_RETURNS                                                                 \
    "Returns a new float64 array (complex128 for complex input).\n"                    \
    "Raises ValueError for a bad type, norm, n or s, a DCT-I of one sample or a\n"     \
    "sample without an exact double; AxisError (a ValueError and an IndexError)\n"     \
    "for an axis out of range; TypeError for a non-integer type, n, axis or workers\n" \
    "and for input that holds no numbers; MemoryError.\n"

// CPython splits a built-in's docstring at a closing parenthesis followed by "\n--\n\n": what
// comes before supplies __text_signature__, the rest __doc__. This works only if the text starts
// with the function's own name and "(", with no blank line before the marker. The arguments must
// be string literals, since they are joined by adjacency.
#define DCTREF_DOC_1D(name, what, signature)                                          \
    name signature "\n--\n\n" what "\n\n" DCTREF_ROUNDING_1D "\n" DCTREF_ARGUMENTS_1D \
                   "\n" DCTREF_RETURNS
// The signature is fixed here because the n-dimensional functions share it; orthogonalize follows
// `*`, so it is keyword-only, unlike in the one-dimensional signatures.
#define DCTREF_DOC_ND(name, what)                                                              \
    name "(x, type=2, s=None, axes=None, norm=None, overwrite_x=False, workers=None, *, "      \
         "orthogonalize=None)\n--\n\n" what "\n\n" DCTREF_ROUNDING_ND "\n" DCTREF_ARGUMENTS_ND \
         "\n" DCTREF_RETURNS

// dct spells out its own signature to add direct, so a change to a common parameter has to be made
// there too.
#define DCTREF_SIGNATURE_1D \
    "(x, type=2, n=None, axis=-1, norm=None, overwrite_x=False, workers=None, orthogonalize=None)"

// The summary's literals have no comma between them, so the preprocessor takes them as one
// argument; commas inside a literal do not separate arguments.
static const char kDctDoc[] = DCTREF_DOC_1D(
    "dct",
    "The discrete cosine transform of x along one axis, as scipy.fft.dct, correctly rounded.\n"
    "direct=True (type 2, norm None or 'backward' only) gives instead the bits of the\n"
    "program DCT-II's own routine, the direct double sum in one fixed order, which\n"
    "depend on the C library's cosine.",
    "(x, type=2, n=None, axis=-1, norm=None, overwrite_x=False, workers=None, "
    "orthogonalize=None, *, direct=False)");
static const char kIdctDoc[] = DCTREF_DOC_1D(
    "idct", "The inverse discrete cosine transform of x along one axis, as scipy.fft.idct.",
    DCTREF_SIGNATURE_1D);
static const char kDstDoc[] =
    DCTREF_DOC_1D("dst", "The discrete sine transform of x along one axis, as scipy.fft.dst.",
                  DCTREF_SIGNATURE_1D);
static const char kIdstDoc[] = DCTREF_DOC_1D(
    "idst", "The inverse discrete sine transform of x along one axis, as scipy.fft.idst.",
    DCTREF_SIGNATURE_1D);
static const char kDctnDoc[] = DCTREF_DOC_ND(
    "dctn", "The discrete cosine transform of x over several axes, as scipy.fft.dctn.");
static const char kIdctnDoc[] = DCTREF_DOC_ND(
    "idctn", "The inverse discrete cosine transform of x over several axes, as scipy.fft.idctn.");
static const char kDstnDoc[] =
    DCTREF_DOC_ND("dstn", "The discrete sine transform of x over several axes, as scipy.fft.dstn.");
static const char kIdstnDoc[] = DCTREF_DOC_ND(
    "idstn", "The inverse discrete sine transform of x over several axes, as scipy.fft.idstn.");

// This text has no signature marker: modules have no __text_signature__, so the marker would
// appear in the help.
static const char kModuleDoc[] =
    "Correctly rounded DCT and DST, types I to IV, with scipy.fft's interface.\n\n"
    "dct, idct, dst and idst take scipy.fft's arguments with their meaning and give\n"
    "every output correctly rounded (the exact value rounded once to the nearest\n"
    "double), by the DCT-II library's DCT_II_transform, line by line. dctn, idctn,\n"
    "dstn and idstn transform several axes one after the other: each pass is\n"
    "correctly rounded, the whole is not (see their documentation).";

#endif  // DCTREF_PYTHON_DOCSTRINGS_H
