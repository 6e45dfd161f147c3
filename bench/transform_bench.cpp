// SPDX-License-Identifier: MIT
// Speed of DCT_II and of the correctly rounded DCT_II_exact against the floor
// of direct evaluation and against FFTW's REDFT10, the same unnormalised
// DCT-II computed in O(N log N).
//
//   build/bench/dct_ii_bench                     all benchmarks
//   python3 bench/speed.py build                 medians, ratios and a table
//
// Each benchmark checks the results of its last timed call, so that a figure
// never stands for the wrong work: DCT_II and the floor must give the same
// bits, DCT_II_exact and FFTW must agree within FFTW's error. A failed check
// marks the benchmark with an error, and the tool ends with status 1 and a
// line naming it.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DCT-II.h"
#include "direct_floor.h"
#include "test_support.h"

namespace {

// Samples seeded by their count, as in the accuracy tool.
std::vector<double> SamplesOfSize(std::int32_t count) {
    return dct_ii_test::RandomSamples(static_cast<std::size_t>(count),
                                      static_cast<std::uint64_t>(count));
}

std::string failed_check;  // the first check that failed, if any

void Fail(benchmark::State &state, const char *what) {
    if (failed_check.empty()) {
        failed_check = std::string(what) + " at N = " + std::to_string(state.range(0));
    }
    state.SkipWithError(what);
}

// The floor does DCT_II's arithmetic in DCT_II's order, under the same
// floating-point rules: the same bits, or one of them is not what it claims.
void CheckSameBits(benchmark::State &state, const double *timed, const std::vector<double> &other) {
    if (std::memcmp(timed, other.data(), other.size() * sizeof(double)) != 0) {
        Fail(state, "DCT_II and the direct floor give other bits");
    }
}

// FFTW's REDFT10 in double against the correctly rounded coefficients. FFTW's
// algorithms are stable: its error is of the order of log2 N * eps * max |X|
// (the accuracy tool's FFTW column: under 1e-15 of max |X| up to N = 4096).
// SciPy's test tolerance for a double DCT-II, 1e-14 of max |X|, bounds it
// with margin; a wrong kind, size or scale is far outside it.
void CheckNearFftw(benchmark::State &state, const double *fftw, const std::vector<double> &exact) {
    double largest = 0.0;
    for (const double v : exact) largest = std::max(largest, std::fabs(v));
    for (std::size_t k = 0; k < exact.size(); ++k) {
        if (!(std::fabs(fftw[k] - exact[k]) <= 1e-14 * largest)) {
            Fail(state, "DCT_II_exact and FFTW's REDFT10 disagree");
            return;
        }
    }
}

std::vector<double> Floor(const std::vector<double> &samples) {
    std::vector<double> coefficients(samples.size());
    DirectSumFloor(static_cast<std::int32_t>(samples.size()), samples.data(), coefficients.data());
    return coefficients;
}

std::vector<double> Exact(const std::vector<double> &samples) {
    std::vector<double> coefficients(samples.size());
    DCT_II_exact(static_cast<std::int32_t>(samples.size()), samples.data(), coefficients.data());
    return coefficients;
}

// FFTW's REDFT10 with a plan of its own (FFTW_ESTIMATE leaves the input alone).
std::vector<double> Fftw(const std::vector<double> &samples) {
    std::vector<double> in = samples, out(samples.size());
    fftw_plan plan = fftw_plan_r2r_1d(static_cast<int>(samples.size()), in.data(), out.data(),
                                      FFTW_REDFT10, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return out;
}

// Time per cosine evaluated (N^2 a call) and per coefficient produced (N a call).
void SetCounters(benchmark::State &state, std::int32_t count, bool direct) {
    const auto n = static_cast<double>(count);
    const auto kPerItem =
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    if (direct) state.counters["per_cosine"] = benchmark::Counter(n * n, kPerItem);
    state.counters["per_coefficient"] = benchmark::Counter(n, kPerItem);
}

void BM_DCT_II(benchmark::State &state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    const std::vector<double> samples = SamplesOfSize(count);
    double *coefficients = nullptr;
    for (auto _ : state) {
        std::free(coefficients);
        coefficients = DCT_II(count, samples.data());
        benchmark::DoNotOptimize(coefficients);
    }
    CheckSameBits(state, coefficients, Floor(samples));
    std::free(coefficients);
    SetCounters(state, count, true);
}

void BM_DCT_II_exact(benchmark::State &state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    const std::vector<double> samples = SamplesOfSize(count);
    std::vector<double> coefficients(samples.size());
    for (auto _ : state) {
        if (DCT_II_exact(count, samples.data(), coefficients.data()) != DCT_II_OK) {
            state.SkipWithError("DCT_II_exact failed");
            break;
        }
        benchmark::DoNotOptimize(coefficients.data());
        benchmark::ClobberMemory();
    }
    CheckNearFftw(state, Fftw(samples).data(), coefficients);
    SetCounters(state, count, true);
}

void BM_DirectSumFloor(benchmark::State &state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    const std::vector<double> samples = SamplesOfSize(count);
    std::vector<double> coefficients(samples.size());
    for (auto _ : state) {
        DirectSumFloor(count, samples.data(), coefficients.data());
        benchmark::DoNotOptimize(coefficients.data());
        benchmark::ClobberMemory();
    }
    CheckSameBits(state, coefficients.data(), dct_ii_test::Transform(samples));
    SetCounters(state, count, true);
}

void BM_FFTW_REDFT10(benchmark::State &state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    auto *in = static_cast<double *>(fftw_malloc(sizeof(double) * static_cast<std::size_t>(count)));
    auto *out =
        static_cast<double *>(fftw_malloc(sizeof(double) * static_cast<std::size_t>(count)));
    // Planned once, outside the timed loop; FFTW_MEASURE overwrites the arrays.
    fftw_plan plan = fftw_plan_r2r_1d(count, in, out, FFTW_REDFT10, FFTW_MEASURE);
    const std::vector<double> samples = SamplesOfSize(count);
    for (std::size_t j = 0; j < samples.size(); ++j) in[j] = samples[j];
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    CheckNearFftw(state, out, Exact(samples));
    SetCounters(state, count, false);
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

}  // namespace

// N = 8 ... 4096 by factors of 2.
void Sizes(benchmark::internal::Benchmark *benchmark) {
    for (int n = 8; n <= 4096; n *= 2) benchmark->Arg(n);
}

BENCHMARK(BM_DCT_II)->Apply(Sizes);
BENCHMARK(BM_DCT_II_exact)->Apply(Sizes);
BENCHMARK(BM_DirectSumFloor)->Apply(Sizes);
BENCHMARK(BM_FFTW_REDFT10)->Apply(Sizes);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!failed_check.empty()) {
        std::fprintf(stderr, "check failed: %s\n", failed_check.c_str());
        return 1;
    }
    return 0;
}
