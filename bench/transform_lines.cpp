// SPDX-License-Identifier: MIT
// The C routine alone over a batch of tables, the floor the Python module is
// measured against (bench/python_speed.py): DCT_II_transform on LINES random
// tables of COUNT samples each, from one contiguous block into another, the
// whole batch REPEAT times, on THREADS threads (default 1) each taking a
// contiguous share of the lines; prints the fastest batch's seconds. The
// last batch's coefficients must have the bits of DCT_II_exact on each line
// (both correctly rounded), or it ends with status 1: a share of lines left
// out or done twice would otherwise pass for speed.
//
//   dct_ii_transform_lines COUNT LINES REPEAT [THREADS]
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "DCT-II.h"

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s COUNT LINES REPEAT [THREADS]\n", argv[0]);
        return 2;
    }
    const std::int32_t count = std::atoi(argv[1]);
    const long lines = std::atol(argv[2]);
    const int repeat = std::atoi(argv[3]);
    const int threads = argc > 4 ? std::atoi(argv[4]) : 1;
    std::mt19937_64 random(18);
    std::normal_distribution<double> normal;
    std::vector<double> samples(static_cast<std::size_t>(count) * lines);
    std::vector<double> results(samples.size());
    for (double &x : samples) x = normal(random);
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const auto start = std::chrono::steady_clock::now();
        std::atomic<bool> failed{false};
        const auto share = [&](long begin, long end) {
            for (long line = begin; line < end; ++line) {
                const std::size_t at = static_cast<std::size_t>(line) * count;
                if (DCT_II_transform(DCT_II_COSINE, 2, DCT_II_NORM_BACKWARD, DCT_II_FORWARD, count,
                                     &samples[at], &results[at]) != DCT_II_OK)
                    failed = true;
            }
        };
        std::vector<std::thread> others;
        for (int t = 1; t < threads; ++t)
            others.emplace_back(share, lines * t / threads, lines * (t + 1) / threads);
        share(0, lines / threads);
        for (std::thread &other : others) other.join();
        if (failed) return 1;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    std::vector<double> exact(static_cast<std::size_t>(count));
    for (long line = 0; line < lines; ++line) {
        const std::size_t at = static_cast<std::size_t>(line) * count;
        if (DCT_II_exact(count, &samples[at], exact.data()) != DCT_II_OK ||
            std::memcmp(exact.data(), &results[at], exact.size() * sizeof(double)) != 0) {
            std::fprintf(stderr, "check failed: line %ld is not DCT_II_exact's\n", line);
            return 1;
        }
    }
    std::printf("%.9g\n", best);
    return 0;
}
