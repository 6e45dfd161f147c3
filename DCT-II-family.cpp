// SPDX-License-Identifier: MIT
// DCT_II_transform: the DCT and DST family, correctly rounded. The
// definitions are in DCT-II.h; the engine (engine/engine.h) evaluates the
// DCT types I to IV and the DST-I, and the other sines are cosines read
// backwards, exactly:
//   DST-II(x)[k]  = DCT-II(x')[N-1-k],        x'[j] = (-1)^j x[j],
//   DST-III(x)[k] = (-1)^k DCT-III(x^R)[k],   x^R[j] = x[N-1-j],
//   DST-IV(x)[k]  = (-1)^k DCT-IV(x^R)[k],
// since cos(pi (2j+1)(N-1-k) / 2N) = (-1)^j sin(pi (2j+1)(k+1) / 2N) and
// cos(pi (N-1-j) m / 2N) = (-1)^k sin(pi (j+1) m / 2N) for m = 2k+1 (the
// same with 4N and 2j+1 for type IV); DST-III's x[N-1] counted once is
// DCT-III's x[0]. Negating and reordering doubles is exact, and rounding to
// nearest commutes with negation, so each output is still rounded once: a
// tiny value rounded to a zero changes its zero's sign with it, and an exact
// zero stays +0.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "DCT-II-arguments.h"
#include "DCT-II.h"
#include "engine/engine.h"

namespace {

using dct_ii_engine::Scaling;
using dct_ii_engine::Sum;

double Negated(const double y, const bool exact_zero) { return exact_zero ? +0.0 : -y; }

}  // namespace

int DCT_II_transform(const int kind, int type, int norm, const int direction,
                     const std::int32_t count, const double *const samples, double *const results) {
    const bool known = (kind == DCT_II_COSINE || kind == DCT_II_SINE) && type >= 1 && type <= 4 &&
                       norm >= DCT_II_NORM_BACKWARD && norm <= DCT_II_NORM_ORTHO_UNIFORM &&
                       (direction == DCT_II_FORWARD || direction == DCT_II_INVERSE);
    if (!known) return DCT_II_ERROR_ARGUMENT;
    const int arguments = dct_ii_internal::ArgumentStatus(count, samples, results);
    if (arguments != DCT_II_OK || count == 0) return arguments;
    if (kind == DCT_II_COSINE && type == 1 && count == 1) return DCT_II_ERROR_SIZE;
    if (direction == DCT_II_INVERSE) {
        // II and III are each other's inverse, I and IV their own; backward's
        // inverse divides by the logical size and forward's does not.
        if (type == 2 || type == 3) type = 5 - type;
        if (norm == DCT_II_NORM_BACKWARD) {
            norm = DCT_II_NORM_FORWARD;
        } else if (norm == DCT_II_NORM_FORWARD) {
            norm = DCT_II_NORM_BACKWARD;
        }
    }
    static const Sum kCosines[] = {Sum::kCosineI, Sum::kCosineII, Sum::kCosineIII, Sum::kCosineIV};
    const bool sine = kind == DCT_II_SINE;
    const Sum sum = sine && type == 1 ? Sum::kSineI : kCosines[type - 1];
    const Scaling scaling = norm == DCT_II_NORM_FORWARD    ? Scaling::kForward
                            : norm == DCT_II_NORM_ORTHO    ? Scaling::kOrtho
                            : norm == DCT_II_NORM_BACKWARD ? Scaling::kNone
                                                           : Scaling::kOrthoUniform;
    const auto n = static_cast<std::size_t>(count);
    const bool rewritten = sine && type != 1;
    double *input = nullptr;
    bool *exact_zero = nullptr;
    if (rewritten) {
        input = static_cast<double *>(std::malloc(n * sizeof(double)));
        exact_zero = static_cast<bool *>(std::calloc(n, sizeof(bool)));
        if (input == nullptr || exact_zero == nullptr) {
            std::free(input);
            std::free(exact_zero);
            return DCT_II_ERROR_MEMORY;
        }
        for (std::size_t j = 0; j < n; ++j) {
            input[j] = type == 2 ? (j % 2 == 0 ? samples[j] : -samples[j]) : samples[n - 1 - j];
        }
    }
    const int status =
        dct_ii_engine::CorrectlyRounded(dct_ii_engine::MakeShape(sum, count), scaling,
                                        rewritten ? input : samples, results, exact_zero);
    std::free(input);
    if (status != DCT_II_OK || !rewritten) {
        std::free(exact_zero);
        return status;
    }
    if (type == 2) {
        for (std::size_t k = 0; k < n / 2; ++k) {
            const double t = results[k];
            results[k] = results[n - 1 - k];
            results[n - 1 - k] = t;
        }
    } else {
        for (std::size_t k = 1; k < n; k += 2) results[k] = Negated(results[k], exact_zero[k]);
    }
    std::free(exact_zero);
    return DCT_II_OK;
}
