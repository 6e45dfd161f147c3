// SPDX-License-Identifier: MIT
// The DCT/DST family of DCT_II_transform against DCT_II_exact at the same N
// and against FFTW's r2r transform of the same kind in quad precision
// (__float128), side by side in one process, on random tables.
//
//   dct_ii_family_vs_quad [--sizes LIST] [--rounds R]
//   taskset -c 2 dct_ii_family_vs_quad      pinned to one core, as measured
//
// For each size and transform: one warm-up call of each routine (which
// makes its tables), then R rounds, each timing DCT_II_exact, the backward
// and the orthonormal transform and the planned quad transform once, in an
// order that turns each round; it prints the medians as a Markdown table.
// The quad side is timed from the doubles to the doubles (converted to
// __float128, transformed, rounded back); FFTW has no orthonormal scaling,
// so the quad time is that of the backward transform.
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DCT-II.h"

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
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sizes" && i + 1 < argc) {
            sizes = ParseSizes(argv[++i]);
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--sizes LIST] [--rounds R]\n", argv[0]);
            return 2;
        }
    }
    std::printf(
        "| N | transform | backward | ortho | backward / DCT_II_exact | ortho / DCT_II_exact | "
        "backward / quad FFTW | quad FFTW / its REDFT10 |\n"
        "| ---: | --- | ---: | ---: | ---: | ---: | ---: | ---: |\n");
    std::mt19937_64 random(20261221);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (const std::int32_t n : sizes) {
        const auto count = static_cast<std::size_t>(n);
        std::vector<double> x(count), y(count);
        for (double &v : x) v = uniform(random);
        // Enough calls per timing to last about a millisecond.
        const int repeat = std::max(1, static_cast<int>(200000 / (n + 1)));
        struct Row {
            double exact, backward, ortho, quad;
        };
        std::vector<Row> rows;
        for (const Kind &kind : kKinds) {
            std::vector<Quad> qin(count), qout(count);
            fftwq_plan plan =
                fftwq_plan_r2r_1d(n, qin.data(), qout.data(), kind.fftw, FFTW_ESTIMATE);
            auto time = [&](int which) {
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
