// Accuracy of DCT_II and of FFTW's REDFT10 against exact coefficients.
//
//   build/bench/dct_ii_accuracy [PROGRAM]
//
// The exact transform of each table, X[k] = 2 sum_j x[j] cos(pi k (2j + 1) / (2N)),
// is computed with MPFR at 256 bits from the samples as stored (exact doubles).
// For each table the largest error is reported in ulps of the exact coefficient
// and relative to the largest coefficient magnitude.
//
// Then the program (PROGRAM, by default the one built beside this tool) is run,
// and each line it prints must equal the exact coefficient of the built-in table
// rounded to six decimals. Exit status 0 when all eight agree, 1 when one does
// not, 2 when the program could not be run.
#include <fftw3.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

constexpr mpfr_prec_t kPrecision = 256;
const std::vector<double> kBuiltInTable = {0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0};

// An MPFR number that releases itself.
class Exact {
 public:
    Exact() { mpfr_init2(value_, kPrecision); }
    ~Exact() { mpfr_clear(value_); }
    Exact(const Exact &other) : Exact() { mpfr_set(value_, other.value_, MPFR_RNDN); }
    Exact &operator=(const Exact &) = delete;
    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }

 private:
    mpfr_t value_;
};

// Exact coefficients. The cosine depends on k (2j + 1) modulo 4N only, so 4N
// cosines at 256 bits serve all N^2 terms.
std::vector<Exact> ExactTransform(const std::vector<double> &x) {
    const auto n = static_cast<std::int64_t>(x.size());
    std::vector<Exact> cosine(static_cast<std::size_t>(4 * n));
    Exact angle;
    for (std::int64_t m = 0; m < 4 * n; ++m) {
        mpfr_const_pi(angle.get(), MPFR_RNDN);
        mpfr_mul_si(angle.get(), angle.get(), static_cast<long>(m), MPFR_RNDN);
        mpfr_div_si(angle.get(), angle.get(), static_cast<long>(2 * n), MPFR_RNDN);
        mpfr_cos(cosine[static_cast<std::size_t>(m)].get(), angle.get(), MPFR_RNDN);
    }
    std::vector<Exact> coefficients(x.size());
    Exact term;
    for (std::int64_t k = 0; k < n; ++k) {
        mpfr_ptr sum = coefficients[static_cast<std::size_t>(k)].get();
        mpfr_set_zero(sum, 1);
        for (std::int64_t j = 0; j < n; ++j) {
            const auto m = static_cast<std::size_t>((k * (2 * j + 1)) % (4 * n));
            mpfr_mul_d(term.get(), cosine[m].get(), x[static_cast<std::size_t>(j)], MPFR_RNDN);
            mpfr_add(sum, sum, term.get(), MPFR_RNDN);
        }
        mpfr_mul_ui(sum, sum, 2, MPFR_RNDN);
    }
    return coefficients;
}

std::vector<double> FftwTransform(const std::vector<double> &x) {
    const auto n = static_cast<int>(x.size());
    std::vector<double> in = x;
    std::vector<double> out(x.size());
    // FFTW_ESTIMATE: a deterministic plan that leaves the input alone.
    fftw_plan plan = fftw_plan_r2r_1d(n, in.data(), out.data(), FFTW_REDFT10, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return out;
}

struct Errors {
    double max_ulps = 0.0;      // in units of the last place of the exact value
    double max_relative = 0.0;  // largest error over the largest |X[k]|
};

Errors Measure(const std::vector<double> &computed, const std::vector<Exact> &exact) {
    Errors errors;
    Exact difference;
    double largest_error = 0.0;
    double largest_magnitude = 0.0;
    for (std::size_t k = 0; k < computed.size(); ++k) {
        mpfr_sub_d(difference.get(), exact[k].get(), computed[k], MPFR_RNDN);
        const double error = std::fabs(mpfr_get_d(difference.get(), MPFR_RNDN));
        const double magnitude = std::fabs(mpfr_get_d(exact[k].get(), MPFR_RNDN));
        const double ulp =
            std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
        errors.max_ulps = std::max(errors.max_ulps, error / ulp);
        largest_error = std::max(largest_error, error);
        largest_magnitude = std::max(largest_magnitude, magnitude);
    }
    errors.max_relative = largest_magnitude > 0.0 ? largest_error / largest_magnitude : 0.0;
    return errors;
}

void ReportErrors() {
    std::printf(
        "| table | N | DCT_II max error (ulp) | DCT_II max error / max abs X | "
        "FFTW max error (ulp) | FFTW max error / max abs X |\n");
    std::printf("| --- | ---: | ---: | ---: | ---: | ---: |\n");
    const auto row = [](const char *name, const std::vector<double> &x) {
        const std::vector<Exact> exact = ExactTransform(x);
        const Errors routine = Measure(dct_ii_test::Transform(x), exact);
        const Errors fftw = Measure(FftwTransform(x), exact);
        std::printf("| %s | %zu | %.2f | %.2e | %.2f | %.2e |\n", name, x.size(), routine.max_ulps,
                    routine.max_relative, fftw.max_ulps, fftw.max_relative);
        std::fflush(stdout);
    };
    row("built-in", kBuiltInTable);
    for (std::size_t n = 8; n <= 4096; n *= 2)
        row("random, seed N", dct_ii_test::RandomSamples(n, n));
}

// Runs the program and compares its report with the exact coefficients of the
// built-in table rounded to six decimals.
int CheckPrintedCoefficients(const std::string &program) {
    std::FILE *pipe = popen(("'" + program + "'").c_str(), "r");
    if (pipe == nullptr) {
        std::printf("cannot run %s\n", program.c_str());
        return 2;
    }
    std::string report;
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0) {
        std::printf("%s ended with wait status %d\n", program.c_str(), status);
        return 2;
    }

    const std::vector<Exact> exact = ExactTransform(kBuiltInTable);
    std::string expected;
    std::printf("\nprinted by %s, against the exact value rounded to six decimals:\n",
                program.c_str());
    for (std::size_t k = 0; k < exact.size(); ++k) {
        char line[128];
        char digits[128];
        mpfr_snprintf(line, sizeof line, "Results[%d] = %.6RNf.\n", static_cast<int>(k),
                      exact[k].get());
        mpfr_snprintf(digits, sizeof digits, "%.30RNf", exact[k].get());
        expected += line;
        std::printf("  exact X[%zu] = %s\n", k, digits);
    }
    const bool agree = report == expected;
    std::printf("%s", report.c_str());
    if (agree) {
        std::printf("all eight printed coefficients are the exact values rounded\n");
    } else {
        std::printf("MISMATCH: expected\n%s", expected.c_str());
    }
    return agree ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string program = argc > 1 ? argv[1] : DCT_II_PROGRAM;
    ReportErrors();
    return CheckPrintedCoefficients(program);
}
