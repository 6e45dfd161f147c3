// SPDX-License-Identifier: MIT
// The lines of a pass, handed out in small contiguous chunks to as many
// workers as asked for, each on a thread of its own (the first on the
// caller's): a worker whose core is slower, or busy with other work, takes
// fewer chunks, where equal shares fixed beforehand would make all wait for it.
#include "lines.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "DCT-II.h"

namespace dctref_python {
namespace {

struct Lines {
    const Pass *pass;
    std::ptrdiff_t count;  // lines in the pass
    std::ptrdiff_t chunk;
    std::atomic<std::ptrdiff_t> next{0};  // the first line not yet handed out
    std::atomic<bool> stop{false};        // set by the first worker that fails
};

struct Run {
    Lines *lines;
    PassResult result;
    std::ptrdiff_t failed_line;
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

void Fail(Run *run, Outcome outcome, int status, std::ptrdiff_t line) {
    run->result.outcome = outcome;
    run->result.status = status;
    run->failed_line = line;
    run->lines->stop.store(true, std::memory_order_relaxed);
}

// Lines [begin, end) of the pass; false when one fails.
bool TransformLines(Run *run, const std::ptrdiff_t begin, const std::ptrdiff_t end,
                    double *samples_buffer, double *results_buffer) {
    const Pass &p = *run->lines->pass;
    const std::ptrdiff_t count = p.count;
    const std::ptrdiff_t kept = p.length < count ? p.length : count;
    const std::ptrdiff_t in_step = p.in_strides[p.axis];
    const std::ptrdiff_t out_step = p.out_strides[p.axis];
    // The line's position in every other dimension, C order, from `begin`.
    std::ptrdiff_t index[kMaxDimensions] = {};
    std::ptrdiff_t rest = begin;
    for (int d = p.dimensions - 1; d >= 0; --d) {
        if (d == p.axis) continue;
        index[d] = rest % p.shape[d];
        rest /= p.shape[d];
    }
    for (std::ptrdiff_t line = begin; line < end; ++line) {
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
                Fail(run, Outcome::kInexact, 0, line);
                return false;
            }
            for (std::ptrdiff_t j = kept; j < count; ++j) samples_buffer[j] = 0.0;
        }
        const bool in_place = out_step == sizeof(double) && Aligned(out);
        double *const results = in_place ? reinterpret_cast<double *>(out) : results_buffer;
        const int status = Compute(p.transform, p.count, samples, results);
        if (status != DCT_II_OK) {
            Fail(run, status == DCT_II_ERROR_MEMORY ? Outcome::kMemory : Outcome::kLibrary, status,
                 line);
            return false;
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
    return true;
}

void RunLines(Run *run) {
    Lines &lines = *run->lines;
    const auto count = static_cast<std::size_t>(lines.pass->count);
    // Samples and results; a line read in place or written in place skips its half.
    double *const buffer = static_cast<double *>(std::malloc(2 * count * sizeof(double)));
    if (buffer == nullptr) return Fail(run, Outcome::kMemory, 0, lines.next.load());
    while (!lines.stop.load(std::memory_order_relaxed)) {
        const std::ptrdiff_t begin = lines.next.fetch_add(lines.chunk, std::memory_order_relaxed);
        if (begin >= lines.count) break;
        const std::ptrdiff_t end =
            lines.count - begin < lines.chunk ? lines.count : begin + lines.chunk;
        if (!TransformLines(run, begin, end, buffer, buffer + count)) break;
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
    // Chunks of up to 64 lines, eight or more a worker.
    Lines shared;
    shared.pass = &pass;
    shared.count = lines;
    const std::ptrdiff_t share = lines / (8 * workers);
    shared.chunk = share < 1 ? 1 : share > 64 ? 64 : share;
    for (std::ptrdiff_t w = 0; w < workers; ++w) {
        runs[w].lines = &shared;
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
    // The failure at the earliest line.
    std::ptrdiff_t earliest = -1;
    for (std::ptrdiff_t w = 0; w < workers; ++w) {
        if (runs[w].result.outcome != Outcome::kDone &&
            (earliest < 0 || runs[w].failed_line < runs[earliest].failed_line))
            earliest = w;
    }
    if (earliest >= 0) done = runs[earliest].result;
    std::free(runs);
    std::free(threads);
    std::free(started);
    return done;
}

}  // namespace dctref_python
