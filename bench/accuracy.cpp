// SPDX-License-Identifier: MIT
// Accuracy of DCT_II, of DCT_II_exact and of FFTW's REDFT10 against exact
// coefficients.
//
//   build/bench/dct_ii_accuracy [--max-n N] [PROGRAM]
//
// The exact transform of each table, X[k] = 2 sum_j x[j] cos(pi k (2j + 1) / (2N)),
// is computed with MPFR at 256 bits from the samples as stored (exact doubles).
// The error of a transform is its largest coefficient error relative to the
// largest exact coefficient magnitude. For each size from 8 to 4096 (or N) the worst
// error over many random tables (samples uniform in [-1, 1)) is reported beside
// SciPy's test tolerance for a double DCT-II. DCT_II_exact's error is also
// given in units in the last place of each coefficient: it must be at most
// 0.5 (correct rounding) for every coefficient of every table, or the tool
// exits with status 1.
//
// Then the program (PROGRAM, by default the one built beside this tool) is run,
// and each line it prints must equal the exact coefficient of the built-in table
// rounded to six decimals. Exit status 0 when all eight agree and DCT_II_exact
// is correctly rounded throughout, 1 when not, 2 when the program could not
// be run.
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

// The largest error over the coefficients, relative to the largest exact
// coefficient magnitude: the measure of SciPy's own tests of its DCTs.
double RelativeError(const std::vector<double> &computed, const std::vector<Exact> &exact) {
    Exact difference;
    double largest_error = 0.0;
    double largest_magnitude = 0.0;
    for (std::size_t k = 0; k < computed.size(); ++k) {
        mpfr_sub_d(difference.get(), exact[k].get(), computed[k], MPFR_RNDN);
        largest_error = std::max(largest_error, std::fabs(mpfr_get_d(difference.get(), MPFR_RNDN)));
        largest_magnitude =
            std::max(largest_magnitude, std::fabs(mpfr_get_d(exact[k].get(), MPFR_RNDN)));
    }
    return largest_magnitude > 0.0 ? largest_error / largest_magnitude : largest_error;
}

// The largest error of any coefficient in units in the last place of that
// coefficient: |X - x| over the gap from x to its neighbour on X's side, so
// that a correctly rounded x is within 0.5 (exactly 0.5 for a tie).
double UlpError(const std::vector<double> &computed, const std::vector<Exact> &exact) {
    Exact difference;
    double worst = 0.0;
    for (std::size_t k = 0; k < computed.size(); ++k) {
        const double x = computed[k];
        mpfr_sub_d(difference.get(), exact[k].get(), x, MPFR_RNDN);
        if (mpfr_zero_p(difference.get())) continue;
        const double toward = mpfr_sgn(difference.get()) > 0
                                  ? std::numeric_limits<double>::infinity()
                                  : -std::numeric_limits<double>::infinity();
        const double gap = std::fabs(std::nextafter(x, toward) - x);
        mpfr_div_d(difference.get(), difference.get(), gap, MPFR_RNDN);
        worst = std::max(worst, std::fabs(mpfr_get_d(difference.get(), MPFR_RNDN)));
    }
    return worst;
}

std::vector<double> ExactlyRounded(const std::vector<double> &x) {
    std::vector<double> coefficients(x.size());
    if (DCT_II_exact(static_cast<std::int32_t>(x.size()), x.data(), coefficients.data()) !=
        DCT_II_OK) {
        std::printf("DCT_II_exact failed for a table of %zu samples\n", x.size());
        std::exit(1);
    }
    return coefficients;
}

// The 256-bit exact coefficients are within 2^-200 ulp of the true ones.
constexpr double kHalfUlp = 0.5 + 0x1p-40;

// SciPy's test tolerance for a double-precision DCT-II, relative to max |X|.
constexpr double kScipyTolerance = 1e-14;

// Random tables per size: many where they are cheap, fewer where the exact
// transform (N^2 products at 256 bits) is slow.
int SeedsFor(std::size_t n) {
    if (n <= 64) return 300;
    if (n <= 256) return 100;
    if (n <= 1024) return 20;
    return 4;
}

// Returns false when DCT_II_exact is more than half an ulp off somewhere.
bool ReportErrors(std::size_t max_n) {
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    const std::vector<Exact> exact = ExactTransform(kBuiltInTable);
    const double built_in_ulps = UlpError(ExactlyRounded(kBuiltInTable), exact);
    std::printf(
        "built-in table: DCT_II error %.2e, FFTW error %.2e (of max |X|); DCT_II_exact within "
        "%.3f ulp, DCT_II within %.1f ulp of each coefficient\n\n",
        RelativeError(dct_ii_test::Transform(kBuiltInTable), exact),
        RelativeError(FftwTransform(kBuiltInTable), exact), built_in_ulps,
        UlpError(dct_ii_test::Transform(kBuiltInTable), exact));
    bool correctly_rounded = built_in_ulps <= kHalfUlp;
    std::printf(
        "| N | random tables | DCT_II worst error / max abs X | in N eps | FFTW worst | "
        "SciPy tolerance | DCT_II tables within it | DCT_II_exact worst / max abs X | "
        "DCT_II_exact worst, in ulp of each coefficient |\n");
    std::printf("| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");
    for (std::size_t n = 8; n <= max_n; n *= 2) {
        const int seeds = SeedsFor(n);
        double routine_worst = 0.0;
        double fftw_worst = 0.0;
        double exact_worst = 0.0;
        double exact_worst_ulps = 0.0;
        int within = 0;
        for (int seed = 0; seed < seeds; ++seed) {
            const std::vector<double> x =
                dct_ii_test::RandomSamples(n, (std::uint64_t{n} << 32) + std::uint64_t(seed));
            const std::vector<Exact> exact_x = ExactTransform(x);
            const double routine = RelativeError(dct_ii_test::Transform(x), exact_x);
            routine_worst = std::max(routine_worst, routine);
            fftw_worst = std::max(fftw_worst, RelativeError(FftwTransform(x), exact_x));
            within += routine <= kScipyTolerance ? 1 : 0;
            const std::vector<double> rounded = ExactlyRounded(x);
            exact_worst = std::max(exact_worst, RelativeError(rounded, exact_x));
            exact_worst_ulps = std::max(exact_worst_ulps, UlpError(rounded, exact_x));
        }
        correctly_rounded = correctly_rounded && exact_worst_ulps <= kHalfUlp;
        std::printf("| %zu | %d | %.2e | %.2f | %.2e | %.0e | %d of %d | %.2e | %.3f |\n", n, seeds,
                    routine_worst, routine_worst / (static_cast<double>(n) * kEpsilon), fftw_worst,
                    kScipyTolerance, within, seeds, exact_worst, exact_worst_ulps);
        std::fflush(stdout);
    }
    return correctly_rounded;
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
    std::size_t max_n = 4096;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--max-n") {
        max_n = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
        first = 3;
    }
    if (argc > first + 1 || (argc > first && argv[first][0] == '-')) {
        std::printf("usage: %s [--max-n N] [PROGRAM]\n", argv[0]);
        return 2;
    }
    const std::string program = argc > first ? argv[first] : DCT_II_PROGRAM;
    if (!ReportErrors(max_n)) {
        std::printf("\nDCT_II_exact is more than half an ulp off for some coefficient\n");
        return 1;
    }
    return CheckPrintedCoefficients(program);
}
