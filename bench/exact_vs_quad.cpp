// SPDX-License-Identifier: MIT
// DCT_II_exact against FFTW's REDFT10 in quad precision (__float128), side by
// side in one process: the time of a correctly rounded transform next to that
// of an O(N log N) one whose rounded results nearly always carry the same bits.
//
//   dct_ii_exact_vs_quad [--families LIST] [--sizes LIST] [--max-n N]
//                        [--max-seconds S] [--rounds R] [--plan estimate|measure]
//   dct_ii_exact_vs_quad --first-call N [--rounds R]
//   dct_ii_exact_vs_quad --memory N [--max-seconds S]
//   python3 bench/exact_vs_quad.py BUILD_DIR    pinned to one core, Markdown tables
//
// The first form measures each case (a family of tables at one size) in a child
// process of its own, so that no case inherits another's memory or caches: one
// first call of DCT_II_exact, then R rounds, each timing both transforms,
// DCT_II_exact first in even rounds and FFTW first in odd ones; it prints the
// medians. A call shorter than the clock can time well is timed as a batch:
// each round times the same number of calls of each side, enough for the quad
// side's batch to take 100 us, and reports the time of one call. Both sides run
// for 100 ms before the first round. The quad side is timed from the doubles to
// the doubles: the samples converted to __float128, the planned transform, the
// results rounded to double. The plan is made before the timing, with
// FFTW_ESTIMATE unless --plan measure. A case whose first call of DCT_II_exact
// has not ended after --max-seconds (default 10) is stopped and reported as
// skipped. The bits of every coefficient are compared with the quad results
// rounded; the count that differ is reported, not judged, but each must be
// within 2 ulps of the largest coefficient (see AgreeWithQuad), or the case
// fails; the table's run then ends with status 1.
//
// --first-call N times the first call in this (fresh) process against the
// median of R calls after it. --memory N reports the peak resident memory of
// a child that makes one call at size N, less that of one that only fills the
// same blocks, for DCT_II_exact and for the quad transform.
#include <fftw3.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DCT-II.h"
#include "table_families.h"
#include "test_support.h"

namespace {

using dct_ii_test::Family;
using Quad = __float128;

struct Options {
    std::vector<Family> families{std::begin(dct_ii_test::kAllFamilies),
                                 std::end(dct_ii_test::kAllFamilies)};
    std::vector<std::int32_t> sizes;  // empty: the default cases
    std::int32_t max_n = INT32_MAX;
    double max_seconds = 10.0;
    int rounds = 5;
    unsigned plan_flags = FFTW_ESTIMATE;
    std::int32_t first_call = 0;
    std::int32_t memory = 0;
};

[[noreturn]] void Usage(const char *problem) {
    std::fprintf(stderr,
                 "%s\nusage: dct_ii_exact_vs_quad [--families LIST] [--sizes LIST] [--max-n N] "
                 "[--max-seconds S] [--rounds R] [--plan estimate|measure]\n"
                 "       dct_ii_exact_vs_quad --first-call N [--rounds R]\n"
                 "       dct_ii_exact_vs_quad --memory N [--max-seconds S]\n"
                 "families: random constant ramp alternating symmetric tone tiny huge "
                 "subnormal impulse, or all\n",
                 problem);
    std::exit(2);
}

std::vector<std::string> Split(const std::string &list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) items.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

std::int32_t Count(const std::string &text) {
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || value < 1 || value > INT32_MAX) {
        Usage(("not a size: " + text).c_str());
    }
    return static_cast<std::int32_t>(value);
}

Options Parse(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) Usage(("missing value after " + option).c_str());
        const std::string value = argv[++i];
        if (option == "--families") {
            if (value == "all") continue;
            options.families.clear();
            for (const std::string &name : Split(value)) {
                bool known = false;
                for (const Family family : dct_ii_test::kAllFamilies) {
                    if (dct_ii_test::FamilyName(family) == name) {
                        options.families.push_back(family);
                        known = true;
                    }
                }
                if (!known) Usage(("unknown family: " + name).c_str());
            }
        } else if (option == "--sizes") {
            for (const std::string &size : Split(value)) options.sizes.push_back(Count(size));
        } else if (option == "--max-n") {
            options.max_n = Count(value);
        } else if (option == "--max-seconds") {
            options.max_seconds = std::atof(value.c_str());
            if (!(options.max_seconds > 0.0)) Usage("--max-seconds needs a positive number");
        } else if (option == "--rounds") {
            options.rounds = Count(value);
        } else if (option == "--plan") {
            if (value == "estimate") {
                options.plan_flags = FFTW_ESTIMATE;
            } else if (value == "measure") {
                options.plan_flags = FFTW_MEASURE;
            } else {
                Usage("--plan takes estimate or measure");
            }
        } else if (option == "--first-call") {
            options.first_call = Count(value);
        } else if (option == "--memory") {
            options.memory = Count(value);
        } else {
            Usage(("unknown option: " + option).c_str());
        }
    }
    return options;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// DCT_II_exact is within half an ulp of each exact X[k], so of max |X|.
// Quad FFTW's error is of the order of log2 N * 2^-113 * max |X|, far below
// an ulp of max |X| in double (subnormal results included: __float128 keeps
// 113 bits down to 2^-16382), and the rounding to double adds half an ulp of
// the coefficient. So the two differ by one ulp of max |X| and a sliver; two
// leaves margin, and a wrong kind, size or scale is far outside it.
bool AgreeWithQuad(const std::vector<double> &exact, const std::vector<double> &quad) {
    return dct_ii_test::WithinUlpsOfLargest(exact, quad, 2.0);
}

// FFTW's quad REDFT10 from doubles to doubles, planned once.
class QuadTransform {
 public:
    QuadTransform(std::int32_t count, unsigned flags) : count_(count) {
        const auto bytes = sizeof(Quad) * static_cast<std::size_t>(count);
        in_ = static_cast<Quad *>(fftwq_malloc(bytes));
        out_ = static_cast<Quad *>(fftwq_malloc(bytes));
        if (in_ == nullptr || out_ == nullptr) {
            std::fprintf(stderr, "no memory for the quad arrays\n");
            std::exit(1);
        }
        const auto started = std::chrono::steady_clock::now();
        plan_ = fftwq_plan_r2r_1d(count, in_, out_, FFTW_REDFT10, flags);
        plan_seconds_ = Seconds(started);
    }
    QuadTransform(const QuadTransform &) = delete;
    QuadTransform &operator=(const QuadTransform &) = delete;
    ~QuadTransform() {
        fftwq_destroy_plan(plan_);
        fftwq_free(in_);
        fftwq_free(out_);
    }
    void Run(const double *samples, double *coefficients) {
        for (std::int32_t j = 0; j < count_; ++j) in_[j] = samples[j];
        fftwq_execute(plan_);
        // The conversion rounds to nearest, ties to even, subnormals included.
        for (std::int32_t k = 0; k < count_; ++k) coefficients[k] = static_cast<double>(out_[k]);
    }
    double plan_seconds() const { return plan_seconds_; }

 private:
    std::int32_t count_;
    Quad *in_ = nullptr;
    Quad *out_ = nullptr;
    fftwq_plan plan_ = nullptr;
    double plan_seconds_ = 0.0;
};

// The time of one call of DCT_II_exact, over a batch of `calls`.
double TimeExact(const std::vector<double> &samples, std::vector<double> &coefficients,
                 const int calls = 1) {
    const auto started = std::chrono::steady_clock::now();
    for (int call = 0; call < calls; ++call) {
        const int status = DCT_II_exact(static_cast<std::int32_t>(samples.size()), samples.data(),
                                        coefficients.data());
        if (status != DCT_II_OK) {
            std::fprintf(stderr, "DCT_II_exact returned %d at N = %zu\n", status, samples.size());
            std::exit(1);
        }
    }
    return Seconds(started) / calls;
}

void WriteAll(int fd, const std::string &text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) std::_Exit(1);
        written += static_cast<std::size_t>(n);
    }
}

// The child's side of one case: "first SECONDS" as soon as the first call
// ends, then the whole result line.
void MeasureCase(Family family, std::int32_t n, const Options &options, int fd) {
    const std::vector<double> samples =
        dct_ii_test::FamilyTable(family, static_cast<std::size_t>(n));
    std::vector<double> exact(samples.size());
    std::vector<double> quad(samples.size());
    const double first = TimeExact(samples, exact);
    char line[256];
    std::snprintf(line, sizeof line, "first %.9g\n", first);
    WriteAll(fd, line);

    QuadTransform transform(n, options.plan_flags);
    transform.Run(samples.data(), quad.data());  // the quad side's own first call
    // A fresh child's core may still be clocking up: 100 ms of both sides
    // first, so that the early rounds are not the slow ones.
    for (const auto warm = std::chrono::steady_clock::now(); Seconds(warm) < 0.1;) {
        TimeExact(samples, exact);
        transform.Run(samples.data(), quad.data());
    }
    const auto quad_started = std::chrono::steady_clock::now();
    transform.Run(samples.data(), quad.data());
    const double quad_call = Seconds(quad_started);
    constexpr double kBatchSeconds = 100e-6;
    const int calls = quad_call >= kBatchSeconds
                          ? 1
                          : static_cast<int>(std::min(10000.0, kBatchSeconds / quad_call + 1.0));
    std::vector<double> exact_times, quad_times;
    for (int round = 0; round < options.rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (round % 2 == 0)) {
                exact_times.push_back(TimeExact(samples, exact, calls));
            } else {
                const auto started = std::chrono::steady_clock::now();
                for (int call = 0; call < calls; ++call) transform.Run(samples.data(), quad.data());
                quad_times.push_back(Seconds(started) / calls);
            }
        }
    }
    if (!AgreeWithQuad(exact, quad)) {
        std::fprintf(stderr, "check failed at N = %d, %s: DCT_II_exact and quad FFTW disagree\n", n,
                     dct_ii_test::FamilyName(family).c_str());
        std::_Exit(1);
    }
    std::size_t differing = 0;
    for (std::size_t k = 0; k < exact.size(); ++k) {
        differing += dct_ii_test::Bits(exact[k]) != dct_ii_test::Bits(quad[k]) ? 1 : 0;
    }
    std::snprintf(line, sizeof line, "result %.9g %.9g %zu %.9g\n", Median(exact_times),
                  Median(quad_times), differing, transform.plan_seconds());
    WriteAll(fd, line);
}

enum class Read { kLine, kEnd, kTimeout };

// Reads one line from fd within `seconds` (forever when negative).
Read ReadLine(int fd, double seconds, std::string &line) {
    line.clear();
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        int wait_ms = -1;
        if (seconds >= 0.0) {
            const double left = seconds - Seconds(started);
            if (left <= 0.0) return Read::kTimeout;
            wait_ms = static_cast<int>(left * 1000.0) + 1;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, wait_ms);
        if (polled < 0) return Read::kEnd;
        if (polled == 0) continue;  // the deadline is checked above
        char c;
        if (read(fd, &c, 1) != 1) return Read::kEnd;
        if (c == '\n') return Read::kLine;
        line += c;
    }
}

std::string Readable(double seconds) {
    char text[32];
    if (seconds >= 1.0) {
        std::snprintf(text, sizeof text, "%.3g s", seconds);
    } else if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
    }
    return text;
}

// One case in a child process, stopped when its first call overruns; false
// when it failed.
bool RunCase(Family family, std::int32_t n, const Options &options) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (child == 0) {
        close(pipe_fds[0]);
        MeasureCase(family, n, options, pipe_fds[1]);
        std::_Exit(0);
    }
    close(pipe_fds[1]);
    const std::string name = dct_ii_test::FamilyName(family);
    std::string line;
    const Read first_line = ReadLine(pipe_fds[0], options.max_seconds, line);
    if (first_line != Read::kLine) {
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipe_fds[0]);
        if (first_line == Read::kTimeout) {
            std::printf("%8d %-12s skipped (over %g s)\n", n, name.c_str(), options.max_seconds);
        } else {
            std::printf("%8d %-12s failed (child status %d)\n", n, name.c_str(), status);
        }
        std::fflush(stdout);
        return first_line == Read::kTimeout;
    }
    const double first = std::atof(line.c_str() + std::strlen("first "));
    const bool finished = ReadLine(pipe_fds[0], -1.0, line) == Read::kLine;
    int status = 0;
    waitpid(child, &status, 0);
    close(pipe_fds[0]);
    double exact = 0.0, quad = 0.0, plan = 0.0;
    unsigned long differing = 0;
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(line.c_str(), "result %lf %lf %lu %lf", &exact, &quad, &differing, &plan) !=
            4) {
        std::printf("%8d %-12s failed (child status %d)\n", n, name.c_str(), status);
        std::fflush(stdout);
        return false;
    }
    std::printf("%8d %-12s %12.6e %12.6e %10.4g %8lu %12.6e %12.6e   %s, %s, %s\n", n, name.c_str(),
                exact, quad, exact / quad, differing, first, plan, Readable(exact).c_str(),
                Readable(quad).c_str(), Readable(first).c_str());
    std::fflush(stdout);
    return true;
}

std::vector<std::pair<Family, std::int32_t>> Cases(const Options &options) {
    std::vector<std::pair<Family, std::int32_t>> cases;
    for (const Family family : options.families) {
        std::vector<std::int32_t> sizes = options.sizes;
        if (sizes.empty() && family == Family::kRandom) {
            for (std::int32_t n = 8; n <= (INT32_C(1) << 20); n *= 2) sizes.push_back(n);
            for (const std::int32_t n : {1021, 4093, 65521}) sizes.push_back(n);
        } else if (sizes.empty()) {
            sizes = {1021, 1024, 4093, 4096, 65521, 65536};
        }
        std::sort(sizes.begin(), sizes.end());
        for (const std::int32_t n : sizes) {
            if (n <= options.max_n) cases.emplace_back(family, n);
        }
    }
    return cases;
}

int RunTable(const Options &options) {
    std::printf(
        "# DCT_II_exact against FFTW quad REDFT10 (plan %s), medians of %d interleaved rounds, "
        "wall time in seconds; a case is skipped when its first call takes over %g s\n",
        options.plan_flags == FFTW_MEASURE ? "FFTW_MEASURE" : "FFTW_ESTIMATE", options.rounds,
        options.max_seconds);
    std::printf("%8s %-12s %12s %12s %10s %8s %12s %12s\n", "N", "family", "exact", "quad", "ratio",
                "differ", "first", "plan");
    int failed = 0;
    for (const auto &[family, n] : Cases(options)) failed += RunCase(family, n, options) ? 0 : 1;
    if (failed > 0) {
        std::printf("check failed: %d cases failed\n", failed);
        return 1;
    }
    return 0;
}

int RunFirstCall(const Options &options) {
    const std::int32_t n = options.first_call;
    const std::vector<double> samples =
        dct_ii_test::FamilyTable(Family::kRandom, static_cast<std::size_t>(n));
    std::vector<double> coefficients(samples.size());
    const double first = TimeExact(samples, coefficients);
    std::vector<double> after;
    for (int round = 0; round < options.rounds; ++round) {
        after.push_back(TimeExact(samples, coefficients));
    }
    const double steady = Median(after);
    std::printf("first-call %d %.9g %.9g %.4g\n", n, first, steady, first / steady);
    return 0;
}

// The peak resident set of a child, in KiB: from wait4 when it ends within
// `seconds`, else the high-water mark so far (then stopped), with `finished`
// false.
long ChildPeakKib(int mode, std::int32_t n, double seconds, bool &finished) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (child == 0) {
        // Both blocks filled, so that the baseline holds them too.
        const std::vector<double> samples =
            dct_ii_test::FamilyTable(Family::kRandom, static_cast<std::size_t>(n));
        std::vector<double> coefficients(samples.size(), 1.0);
        if (mode == 1) {
            DCT_II_exact(n, samples.data(), coefficients.data());
        } else if (mode == 2) {
            QuadTransform transform(n, FFTW_ESTIMATE);
            transform.Run(samples.data(), coefficients.data());
        }
        std::_Exit(0);
    }
    const auto started = std::chrono::steady_clock::now();
    long peak = -1;
    for (;;) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, WNOHANG, &usage) == child) {
            finished = true;
            return usage.ru_maxrss;  // KiB on Linux
        }
        if (Seconds(started) > seconds) break;
        usleep(10000);
    }
    std::ifstream proc("/proc/" + std::to_string(child) + "/status");
    std::string field;
    while (proc >> field) {
        if (field == "VmHWM:") {
            proc >> peak;
            break;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    finished = false;
    return peak;
}

int RunMemory(const Options &options) {
    const std::int32_t n = options.memory;
    bool finished = false;
    const long baseline = ChildPeakKib(0, n, 1e9, finished);
    const long exact = ChildPeakKib(1, n, options.max_seconds, finished);
    const bool exact_finished = finished;
    const long quad = ChildPeakKib(2, n, 1e9, finished);
    std::printf("memory %d %ld %ld %d %ld\n", n, baseline, exact, exact_finished ? 1 : 0, quad);
    std::printf("# peak resident KiB: blocks only %ld; DCT_II_exact %ld (%s); quad FFTW %ld\n",
                baseline, exact,
                exact_finished ? "the call ended" : "stopped before the call ended", quad);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const Options options = Parse(argc, argv);
    if (options.first_call > 0) return RunFirstCall(options);
    if (options.memory > 0) return RunMemory(options);
    return RunTable(options);
}
