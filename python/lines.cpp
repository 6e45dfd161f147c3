// SPDX-License-Identifier: MIT
// The lines of a pass, split into as many contiguous runs as there are
// workers, each run on a thread of its own (the first on the caller's).
#include "lines.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "DCT-II.h"

namespace dctref_python {
namespace {

struct Run {
    const Pass *pass;
    std::ptrdiff_t begin;
    std::ptrdiff_t end;
    std::atomic<bool> *stop;  // set by the first run that fails
    PassResult result;
};

bool Aligned(const void *at) { return reinterpret_cast<std::uintptr_t>(at) % alignof(double) == 0; }

int Compute(const Transform &t, std::int32_t count, const double *samples, double *results) {
    if (t.copy) {
        std::memcpy(results, samples, static_cast<std::size_t>(count) * sizeof(double));
        return DCT_II_OK;
    }
    if (t.direct) return DCT_II_into(count, samples, results);
    return DCT_II_transform(t.kind, t.type, t.norm, t.direction, count, samples, results);
}

void Fail(Run *run, Outcome outcome, int status) {
    run->result.outcome = outcome;
    run->result.status = status;
    run->stop->store(true, std::memory_order_relaxed);
}

void RunLines(Run *run) {
    const Pass &p = *run->pass;
    const std::ptrdiff_t count = p.count;
    const std::ptrdiff_t kept = p.length < count ? p.length : count;
    const std::ptrdiff_t in_step = p.in_strides[p.axis];
    const std::ptrdiff_t out_step = p.out_strides[p.axis];
    // Samples and results; a line read in place or written in place skips its half.
    double *const buffer =
        static_cast<double *>(std::malloc(2 * static_cast<std::size_t>(count) * sizeof(double)));
    if (buffer == nullptr) return Fail(run, Outcome::kMemory, 0);
    double *const samples_buffer = buffer;
    double *const results_buffer = buffer + count;

    // The line's position in every other dimension, C order, from `begin`.
    std::ptrdiff_t index[kMaxDimensions] = {};
    std::ptrdiff_t rest = run->begin;
    for (int d = p.dimensions - 1; d >= 0; --d) {
        if (d == p.axis) continue;
        index[d] = rest % p.shape[d];
        rest /= p.shape[d];
    }
    for (std::ptrdiff_t line = run->begin; line < run->end; ++line) {
        if (run->stop->load(std::memory_order_relaxed)) break;
        const char *in = p.in;
        char *out = p.out;
        for (int d = 0; d < p.dimensions; ++d) {
            in += index[d] * p.in_strides[d];
            out += index[d] * p.out_strides[d];
        }
        const double *samples = samples_buffer;
        if (p.element == Element::kFloat64 && in_step == sizeof(double) && kept == count &&
            Aligned(in)) {
            samples = reinterpret_cast<const double *>(in);
        } else {
            if (!ReadExactly(p.element, in, in_step, kept, samples_buffer, run->result.value)) {
                Fail(run, Outcome::kInexact, 0);
                break;
            }
            for (std::ptrdiff_t j = kept; j < count; ++j) samples_buffer[j] = 0.0;
        }
        const bool in_place = out_step == sizeof(double) && Aligned(out);
        double *const results = in_place ? reinterpret_cast<double *>(out) : results_buffer;
        const int status = Compute(p.transform, p.count, samples, results);
        if (status != DCT_II_OK) {
            Fail(run, status == DCT_II_ERROR_MEMORY ? Outcome::kMemory : Outcome::kLibrary, status);
            break;
        }
        if (!in_place) {
            for (std::ptrdiff_t k = 0; k < count; ++k)
                std::memcpy(out + k * out_step, &results[k], sizeof(double));
        }
        // The next line: the last dimension other than the axis moves fastest.
        for (int d = p.dimensions - 1; d >= 0; --d) {
            if (d == p.axis) continue;
            if (++index[d] < p.shape[d]) break;
            index[d] = 0;
        }
    }
    std::free(buffer);
}

void *RunOnThread(void *run) {
    RunLines(static_cast<Run *>(run));
    return nullptr;
}

}  // namespace

PassResult RunPass(const Pass &pass) {
    std::ptrdiff_t lines = 1;
    for (int d = 0; d < pass.dimensions; ++d)
        if (d != pass.axis) lines *= pass.shape[d];
    PassResult done{};
    done.outcome = Outcome::kDone;
    if (lines == 0 || pass.count == 0) return done;

    const std::ptrdiff_t workers = pass.workers < lines ? pass.workers : lines;
    Run *const runs =
        static_cast<Run *>(std::calloc(static_cast<std::size_t>(workers), sizeof(Run)));
    pthread_t *const threads =
        static_cast<pthread_t *>(std::calloc(static_cast<std::size_t>(workers), sizeof(pthread_t)));
    bool *const started = static_cast<bool *>(std::calloc(static_cast<std::size_t>(workers), 1));
    if (runs == nullptr || threads == nullptr || started == nullptr) {
        std::free(runs);
        std::free(threads);
        std::free(started);
        done.outcome = Outcome::kMemory;
        return done;
    }
    std::atomic<bool> stop{false};
    for (std::ptrdiff_t w = 0; w < workers; ++w) {
        runs[w].pass = &pass;
        runs[w].begin = lines * w / workers;
        runs[w].end = lines * (w + 1) / workers;
        runs[w].stop = &stop;
        runs[w].result.outcome = Outcome::kDone;
    }
    // A run whose thread cannot be had runs on the caller's, after its own.
    for (std::ptrdiff_t w = 1; w < workers; ++w)
        started[w] = pthread_create(&threads[w], nullptr, RunOnThread, &runs[w]) == 0;
    RunLines(&runs[0]);
    for (std::ptrdiff_t w = 1; w < workers; ++w) {
        if (started[w])
            pthread_join(threads[w], nullptr);
        else
            RunLines(&runs[w]);
    }
    // The first failure in line order.
    for (std::ptrdiff_t w = 0; w < workers; ++w) {
        if (runs[w].result.outcome != Outcome::kDone) {
            done = runs[w].result;
            break;
        }
    }
    std::free(runs);
    std::free(threads);
    std::free(started);
    return done;
}

}  // namespace dctref_python
