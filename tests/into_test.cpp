// SPDX-License-Identifier: MIT
// DCT_II_into and DCT_II_exact, the routines for programs that must not be
// ended: they fill the caller's block, refuse bad arguments with a status and
// leave both blocks alone when they do, never print, and may run in many
// threads at once. Their values are checked in golden_test.cpp and
// exact_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace dct_ii_test {
namespace {

// A bit pattern no transform of the samples below produces, so that a block
// still holding it was not written.
constexpr std::uint64_t kUntouched = 0x7ff4dead0000beefu;

double UntouchedValue() {
    double value;
    std::memcpy(&value, &kUntouched, sizeof value);
    return value;
}

// Where each pointer of a call points, relative to one buffer of 2N doubles
// whose first N hold the samples.
enum class Place { kNull, kSamples, kSamplesPlusOne, kSamplesPlusCount, kSeparate };

struct ArgumentCase {
    const char *name;
    std::int32_t count;  // a negative count uses kTableSize doubles of storage
    Place samples;
    Place coefficients;
    int expected_status;
};

constexpr std::int32_t kTableSize = 5;

void PrintTo(const ArgumentCase &argument, std::ostream *os) { *os << argument.name; }

using Routine = int (*)(std::int32_t, const double *, double *);
struct NamedRoutine {
    const char *name;
    Routine routine;
};
const NamedRoutine kRoutines[] = {{"DCT_II_into", DCT_II_into}, {"DCT_II_exact", DCT_II_exact}};

void CheckArguments(Routine routine, const ArgumentCase &argument) {
    const std::vector<double> table = {0.35, -0.37, 2.5, -0.0, 7.0};
    // Room for a block of kTableSize + 1 doubles after the samples.
    std::vector<double> shared(2 * kTableSize + 1, UntouchedValue());
    std::copy(table.begin(), table.end(), shared.begin());
    std::vector<double> separate(kTableSize, UntouchedValue());
    const auto locate = [&](Place place) -> double * {
        switch (place) {
            case Place::kNull:
                return nullptr;
            case Place::kSamples:
                return shared.data();
            case Place::kSamplesPlusOne:
                return shared.data() + 1;
            case Place::kSamplesPlusCount:
                return shared.data() + kTableSize;
            case Place::kSeparate:
                return separate.data();
        }
        return nullptr;
    };
    const std::vector<double> shared_before = shared;

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status =
        routine(argument.count, locate(argument.samples), locate(argument.coefficients));
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, argument.expected_status);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    const bool writes = argument.expected_status == DCT_II_OK && argument.count > 0;
    std::vector<double> expected(table.size());
    if (writes) {
        ASSERT_EQ(routine(kTableSize, table.data(), expected.data()), DCT_II_OK);
    }
    double *const written = locate(argument.coefficients);
    for (std::size_t i = 0; i < shared.size(); ++i) {
        const double *here = shared.data() + i;
        const bool in_result = writes && here >= written && here < written + kTableSize;
        const double want =
            in_result ? expected[static_cast<std::size_t>(here - written)] : shared_before[i];
        EXPECT_EQ(Bits(shared[i]), Bits(want)) << "shared buffer, element " << i;
    }
    for (std::size_t i = 0; i < separate.size(); ++i) {
        const bool in_result = writes && written == separate.data();
        EXPECT_EQ(Bits(separate[i]), Bits(in_result ? expected[i] : UntouchedValue()))
            << "separate block, element " << i;
    }
}

class IntoArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

// Each call either succeeds and writes exactly the coefficients, or fails with
// its status, writes nothing anywhere and says nothing.
TEST_P(IntoArgumentTest, ReturnsItsStatusAndWritesOnlyOnSuccess) {
    for (const NamedRoutine &named : kRoutines) {
        SCOPED_TRACE(named.name);
        CheckArguments(named.routine, GetParam());
    }
}
INSTANTIATE_TEST_SUITE_P(
    Arguments, IntoArgumentTest,
    ::testing::Values(
        ArgumentCase{"separate_blocks", kTableSize, Place::kSamples, Place::kSeparate, DCT_II_OK},
        // Adjacent blocks share no byte, so they are accepted.
        ArgumentCase{"adjacent_blocks", kTableSize, Place::kSamples, Place::kSamplesPlusCount,
                     DCT_II_OK},
        ArgumentCase{"zero_count_writes_nothing", 0, Place::kSamples, Place::kSeparate, DCT_II_OK},
        ArgumentCase{"zero_count_with_null_pointers", 0, Place::kNull, Place::kNull, DCT_II_OK},
        ArgumentCase{"count_minus_one", -1, Place::kSamples, Place::kSeparate, DCT_II_ERROR_COUNT},
        ArgumentCase{"count_int32_min", INT32_MIN, Place::kSamples, Place::kSeparate,
                     DCT_II_ERROR_COUNT},
        ArgumentCase{"negative_count_before_null", -1, Place::kNull, Place::kNull,
                     DCT_II_ERROR_COUNT},
        ArgumentCase{"null_samples", kTableSize, Place::kNull, Place::kSeparate, DCT_II_ERROR_NULL},
        ArgumentCase{"null_coefficients", kTableSize, Place::kSamples, Place::kNull,
                     DCT_II_ERROR_NULL},
        ArgumentCase{"in_place", kTableSize, Place::kSamples, Place::kSamples,
                     DCT_II_ERROR_OVERLAP},
        ArgumentCase{"coefficients_one_past_the_samples", kTableSize, Place::kSamples,
                     Place::kSamplesPlusOne, DCT_II_ERROR_OVERLAP},
        ArgumentCase{"samples_one_past_the_coefficients", kTableSize, Place::kSamplesPlusOne,
                     Place::kSamples, DCT_II_ERROR_OVERLAP},
        // The last sample and the first coefficient share one double.
        ArgumentCase{"one_double_shared", kTableSize + 1, Place::kSamples, Place::kSamplesPlusCount,
                     DCT_II_ERROR_OVERLAP}),
    [](const ::testing::TestParamInfo<ArgumentCase> &info) {
        return std::string(info.param.name);
    });

// Many threads transform different tables at once, each with all three routines;
// every result must equal the one computed alone. Under ThreadSanitizer (CI's
// thread build) any shared state between calls is reported as a race.
TEST(ThreadTest, ConcurrentCallsGiveTheSameBitsAsOneAtATime) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    std::vector<std::vector<double>> tables;
    std::vector<std::vector<double>> alone;
    std::vector<std::vector<double>> alone_exact;
    for (int t = 0; t < kThreads; ++t) {
        tables.push_back(RandomSamples(static_cast<std::size_t>(17 + 9 * t), 1000 + t));
        alone.push_back(Transform(tables.back()));
        alone_exact.emplace_back(tables.back().size());
        EXPECT_EQ(DCT_II_exact(static_cast<std::int32_t>(tables.back().size()),
                               tables.back().data(), alone_exact.back().data()),
                  DCT_II_OK);
    }

    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::vector<double> &table = tables[t];
            const auto count = static_cast<std::int32_t>(table.size());
            std::vector<double> into(table.size()), exact(table.size());
            for (int round = 0; round < kRounds; ++round) {
                const std::vector<double> returned = Transform(table);
                if (DCT_II_into(count, table.data(), into.data()) != DCT_II_OK) ++mismatches[t];
                if (DCT_II_exact(count, table.data(), exact.data()) != DCT_II_OK) ++mismatches[t];
                for (std::size_t k = 0; k < table.size(); ++k) {
                    mismatches[t] += Bits(returned[k]) != Bits(alone[t][k]);
                    mismatches[t] += Bits(into[k]) != Bits(alone[t][k]);
                    mismatches[t] += Bits(exact[k]) != Bits(alone_exact[t][k]);
                }
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace dct_ii_test
