// SPDX-License-Identifier: MIT
// Speed of DCT_II and of the correctly rounded DCT_II_exact against the floor
// of direct evaluation and against FFTW's REDFT10, the same unnormalised
// DCT-II computed in O(N log N).
//
//   build/bench/dct_ii_bench                     all benchmarks
//   python3 bench/speed.py build                 medians, ratios and a table
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdint>
#include <cstdlib>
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
    for (auto _ : state) {
        double *coefficients = DCT_II(count, samples.data());
        benchmark::DoNotOptimize(coefficients);
        std::free(coefficients);
    }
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

BENCHMARK_MAIN();
