// SPDX-License-Identifier: MIT
// The DCT/DST family of DCT_II_transform against DCT_II_exact at the same N
// and against FFTW's r2r transform of the same kind in quad precision
// (__float128), side by side in one process, on random tables.
//
//   dct_ii_family_vs_quad [--sizes LIST] [--rounds R] [--calls C]
//   taskset -c 2 dct_ii_family_vs_quad      pinned to one core, as measured
//
// For each size and transform: one warm-up timing of each routine (which
// makes its tables), whose results are checked (below), then R rounds, each
// timing DCT_II_exact, the backward and the orthonormal transform and the
// planned quad transform once, in an order that turns each round; it prints
// the medians as a Markdown table. The quad side is timed from the doubles to
// the doubles (converted to __float128, transformed, rounded back); FFTW has
// no orthonormal scaling, so the quad time is that of the backward transform.
// Each timing makes enough calls to last about a millisecond, or C calls when
// asked.
//
// Before the rounds the results of the timed calls are checked, so that a
// figure never stands for the wrong transform: the backward transform must
// agree with the quad one rounded (see AgreeWithQuad), the orthonormal one
// must keep the samples' energy, and the DCT-II's backward transform must
// have DCT_II_exact's bits (both are correctly rounded). A failed check ends
// the tool with status 1 and a line saying which.
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DCT-II.h"
#include "test_support.h"

namespace {

using Quad = __float128;
using Clock = std::chrono::steady_clock;

struct Kind {
    const char *name;
    int kind, type;
    fftwq_r2r_kind fftw;
};

const Kind kKinds[] = {
    {"DCT-I", DCT_II_COSINE, 1, FFTW_REDFT00},   {"DCT-II", DCT_II_COSINE, 2, FFTW_REDFT10},
    {"DCT-III", DCT_II_COSINE, 3, FFTW_REDFT01}, {"DCT-IV", DCT_II_COSINE, 4, FFTW_REDFT11},
    {"DST-I", DCT_II_SINE, 1, FFTW_RODFT00},     {"DST-II", DCT_II_SINE, 2, FFTW_RODFT10},
    {"DST-III", DCT_II_SINE, 3, FFTW_RODFT01},   {"DST-IV", DCT_II_SINE, 4, FFTW_RODFT11},
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The library's coefficients are correctly rounded: within half an ulp of the
// exact X[k], so within half an ulp of max |X|. Quad FFTW's error is of the
// order of log2 N * 2^-113 * max |X| (its algorithms are stable in that
// sense), far below an ulp of max |X| in double, and rounding its result to
// double adds half an ulp of the coefficient at most. So the two differ by one
// ulp of max |X| and a sliver; two leaves margin, and a wrong kind, size or
// scale (a factor of 2 at least) is far outside it.
bool AgreeWithQuad(const std::vector<double> &library, const std::vector<double> &quad) {
    return dct_ii_test::WithinUlpsOfLargest(library, quad, 2.0);
}

// An orthonormal transform keeps the sum of squares. The samples' squares are
// exact in __float128 and their sum all but exact; each correctly rounded
// coefficient's square is within 2^-52 of the exact one's, relatively, so the
// sums agree within 2^-52 of the total: 2^-50 leaves margin, and the backward
// scaling (2N times the energy or more) or a wrong type is far outside it.
bool KeepsTheEnergy(const std::vector<double> &samples, const std::vector<double> &coefficients) {
    Quad in = 0, out = 0;
    for (const double v : samples) in += static_cast<Quad>(v) * v;
    for (const double v : coefficients) out += static_cast<Quad>(v) * v;
    const Quad gap = out > in ? out - in : in - out;
    return gap <= static_cast<Quad>(0x1p-50) * in;
}

[[noreturn]] void CheckFailed(std::int32_t n, const char *transform, const char *what) {
    std::printf("check failed at N = %d, %s: %s\n", n, transform, what);
    std::exit(1);
}

std::vector<std::int32_t> ParseSizes(const char *text) {
    std::vector<std::int32_t> sizes;
    for (const char *p = text; *p != '\0';) {
        char *end = nullptr;
        sizes.push_back(static_cast<std::int32_t>(std::strtol(p, &end, 10)));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p != '\0') break;
    }
    return sizes;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::int32_t> sizes = {8, 64, 1024, 1025, 4096, 65536};
    int rounds = 7;
    int calls = 0;  // 0: about a millisecond's worth
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sizes" && i + 1 < argc) {
            sizes = ParseSizes(argv[++i]);
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (a == "--calls" && i + 1 < argc) {
            calls = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--sizes LIST] [--rounds R] [--calls C]\n", argv[0]);
            return 2;
        }
    }
    std::printf(
        "| N | transform | backward | ortho | backward / DCT_II_exact | ortho / DCT_II_exact | "
        "backward / quad FFTW | quad FFTW / its REDFT10 |\n"
        "| ---: | --- | ---: | ---: | ---: | ---: | ---: | ---: |\n");
    // The checks must be able to fail: a coefficient moved by 3 ulps of the
    // largest, and an unnormalised table, must not pass.
    {
        const std::vector<double> samples = {0.5, -0.25, 1.0, 0.125};
        std::vector<double> moved = samples;
        moved[3] += 3 * 0x1p-52;  // 3 ulps of the largest, 1.0
        std::vector<double> scaled = samples;
        for (double &v : scaled) v *= 2.0;
        if (AgreeWithQuad(samples, moved) || KeepsTheEnergy(samples, scaled)) {
            std::printf("check failed: the checks pass a wrong result\n");
            return 1;
        }
    }
    std::mt19937_64 random(20261221);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (const std::int32_t n : sizes) {
        const auto count = static_cast<std::size_t>(n);
        std::vector<double> x(count);
        for (double &v : x) v = uniform(random);
        // Enough calls per timing to last about a millisecond.
        const int repeat = calls > 0 ? calls : std::max(1, static_cast<int>(200000 / (n + 1)));
        struct Row {
            double exact, backward, ortho, quad;
        };
        std::vector<Row> rows;
        for (const Kind &kind : kKinds) {
            std::vector<Quad> qin(count), qout(count);
            fftwq_plan plan =
                fftwq_plan_r2r_1d(n, qin.data(), qout.data(), kind.fftw, FFTW_ESTIMATE);
            // Each routine's own results: DCT_II_exact, backward, ortho, quad.
            std::vector<double> results[4];
            for (std::vector<double> &r : results) r.assign(count, 0.0);
            auto time = [&](int which) {
                std::vector<double> &y = results[which];
                const Clock::time_point start = Clock::now();
                for (int r = 0; r < repeat; ++r) {
                    if (which == 0) {
                        DCT_II_exact(n, x.data(), y.data());
                    } else if (which == 3) {
                        for (std::size_t j = 0; j < count; ++j) qin[j] = x[j];
                        fftwq_execute(plan);
                        for (std::size_t j = 0; j < count; ++j) y[j] = static_cast<double>(qout[j]);
                    } else {
                        DCT_II_transform(kind.kind, kind.type,
                                         which == 1 ? DCT_II_NORM_BACKWARD : DCT_II_NORM_ORTHO,
                                         DCT_II_FORWARD, n, x.data(), y.data());
                    }
                }
                return std::chrono::duration<double>(Clock::now() - start).count() / repeat;
            };
            for (int which = 0; which < 4; ++which) time(which);  // tables made
            if (!AgreeWithQuad(results[1], results[3])) {
                CheckFailed(n, kind.name, "the backward transform and quad FFTW's disagree");
            }
            if (!KeepsTheEnergy(x, results[2])) {
                CheckFailed(n, kind.name, "the orthonormal transform changes the sum of squares");
            }
            if (kind.kind == DCT_II_COSINE && kind.type == 2 &&
                std::memcmp(results[0].data(), results[1].data(), count * sizeof(double)) != 0) {
                CheckFailed(n, kind.name,
                            "the backward transform has other bits than DCT_II_exact");
            }
            std::vector<double> seconds[4];
            for (int round = 0; round < rounds; ++round) {
                for (int step = 0; step < 4; ++step) {
                    const int which = (round + step) % 4;
                    seconds[which].push_back(time(which));
                }
            }
            fftwq_destroy_plan(plan);
            rows.push_back(
                {Median(seconds[0]), Median(seconds[1]), Median(seconds[2]), Median(seconds[3])});
        }
        // FFTW's own cost of each kind against its DCT-II (kKinds[1]) at this N.
        const double quad_dct_ii = rows[1].quad;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            std::printf("| %d | %s | %.3g s | %.3g s | %.2f | %.2f | %.2f | %.2f |\n", n,
                        kKinds[i].name, r.backward, r.ortho, r.backward / r.exact,
                        r.ortho / r.exact, r.backward / r.quad, r.quad / quad_dct_ii);
        }
        std::fflush(stdout);
    }
    return 0;
}
