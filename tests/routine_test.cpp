// The routine's contract at its edges: small counts, what it leaves alone, the
// exact value of coefficient 0, and the allocation-failure exit.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_support.h"

// Under AddressSanitizer an impossible request must come back as null, as it
// does from the C library, instead of aborting the test with a report.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

namespace dct_ii_test {
namespace {

const std::vector<double> kBuiltInTable = {0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0};

constexpr char kAllocationFailure[] = "Error! Memory allocation failure!\nExit code 1.\n";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// AddressSanitizer notes each failed request on standard error itself; the
// program's own standard error must be empty apart from those notes.
std::string WithoutSanitizerNotes(const std::string &err) {
    if (!kAddressSanitizer) return err;
    std::string kept;
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = err.find('\n', start);
        end = end == std::string::npos ? err.size() : end + 1;
        const std::string line = err.substr(start, end - start);
        if (line.find("WARNING: AddressSanitizer failed to allocate") == std::string::npos) {
            kept += line;
        }
        start = end;
    }
    return kept;
}

// With one sample the only angle is 0: X[0] = 2 x[0] exactly.
TEST(RoutineTest, OneSampleGivesTwiceTheSample) {
    for (const double x : {0.7, -3.25, 1e-310, -0.0, 0.0, 1e308}) {
        const std::vector<double> coefficients = Transform({x});
        ASSERT_EQ(coefficients.size(), 1u);
        EXPECT_EQ(Bits(coefficients[0]), Bits(2.0 * (x + 0.0))) << "x = " << x;
    }
}

TEST(RoutineTest, ZeroCountReturnsANonNullBlock) {
    const double unused = 1.0;
    double *block = DCT_II(0, &unused);
    EXPECT_NE(block, nullptr);
    std::free(block);
}

TEST(RoutineTest, LeavesSamplesUnchangedAndReturnsASeparateBlock) {
    const std::vector<double> original = {0.35, -0.37, 2.5, -0.0, 1e-300, 7.0, -8.5};
    std::vector<double> samples = original;
    const auto count = static_cast<std::int32_t>(samples.size());
    double *block = DCT_II(count, samples.data());

    for (std::size_t j = 0; j < original.size(); ++j) {
        EXPECT_EQ(Bits(samples[j]), Bits(original[j])) << "sample " << j << " was changed";
    }
    const double *first = samples.data();
    const double *last = first + count;
    EXPECT_TRUE(block + count <= first || block >= last) << "result overlaps the samples";
    std::free(block);
}

// Every cosine of coefficient 0 is exactly 1, so X[0] is twice the plain sum of
// the samples added in ascending order from +0. The fixtures are chosen so that
// another order, or another starting value, gives other bits.
TEST(RoutineTest, CoefficientZeroIsTwiceTheSumInOrder) {
    const std::vector<std::vector<double>> tables = {
        // The sums, taken in order and taken from the end:
        {1.0, 1e100, -1e100},   // 0 and 1
        {1e100, -1e100, 1.0},   // 1 and 0
        {0.1, 0.2, 0.3, -0.6},  // 2^-53 and 2^-55
        {-0.0, -0.0, -0.0},     // +0 from a +0 start, -0 from a start at x[0]
        kBuiltInTable,
    };
    for (const std::vector<double> &x : tables) {
        double sum = +0.0;
        for (double v : x) sum = v + sum;
        const std::vector<double> coefficients = Transform(x);
        EXPECT_EQ(Bits(coefficients[0]), Bits(2.0 * sum))
            << "X[0] = " << std::hexfloat << coefficients[0] << ", expected " << 2.0 * sum;
    }
}

// The built-in table's coefficient 0 is 2 * (-0.735) = -1.47 up to rounding.
TEST(RoutineTest, BuiltInTableCoefficientZeroIsMinusOnePointFortySeven) {
    const std::vector<double> coefficients = Transform(kBuiltInTable);
    EXPECT_NEAR(coefficients[0], -1.47, 1e-15);
}

// A negative count asks the allocator for an impossible size; the routine must
// print the message on standard output and end the process with status 1.
TEST(RoutineTest, NegativeCountEndsWithAllocationFailure) {
    for (const std::int32_t count : {-1, -2, INT32_MIN}) {
        const double samples[2] = {1.0, 2.0};
        const ChildOutcome outcome = RunInChild(Stdout::kPipe, [&] { DCT_II(count, samples); });
        EXPECT_TRUE(outcome.exited) << outcome;
        EXPECT_EQ(outcome.exit_status, 1) << "count " << count << ": " << outcome;
        EXPECT_EQ(outcome.out, kAllocationFailure) << "count " << count;
        EXPECT_EQ(WithoutSanitizerNotes(outcome.err), "") << "count " << count;
    }
}

// The failure exit goes through the normal exit path, so output still sitting
// in the buffer of a fully buffered stream (a pipe) is written out first.
TEST(RoutineTest, AllocationFailureFlushesPendingOutput) {
    const ChildOutcome outcome = RunInChild(Stdout::kPipe, [] {
        std::fputs("pending line\n", stdout);
        const double sample = 1.0;
        DCT_II(-1, &sample);
    });
    EXPECT_EQ(outcome.exit_status, 1) << outcome;
    EXPECT_EQ(outcome.out, std::string("pending line\n") + kAllocationFailure);
}

// Counts of 2^30 and above are where 2N leaves 32-bit range. The routine must
// start on them without signed overflow (undefined behaviour, which the
// sanitizer build turns into an abort) and without a spurious failure. The
// full N^2 evaluation would take years, so the child is stopped after a while.
// Its samples are read-only zero pages that cost no memory.
TEST(RoutineTest, HugeCountStartsWithoutOverflow) {
    constexpr std::int32_t kCount = INT32_C(1) << 30;
    constexpr std::size_t kBytes = std::size_t{8} << 30;
    void *pages =
        mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages == MAP_FAILED) GTEST_SKIP() << "cannot reserve 8 GiB of address space";
    const auto *samples = static_cast<const double *>(pages);
    const ChildOutcome outcome = RunInChild(
        Stdout::kPipe, [&] { DCT_II(kCount, samples); }, 1500);
    munmap(pages, kBytes);
    if (outcome.exited && outcome.exit_status == 1 && outcome.out == kAllocationFailure) {
        GTEST_SKIP() << "this machine cannot allocate the 8 GiB result block";
    }
    EXPECT_FALSE(outcome.exited) << outcome;
    EXPECT_EQ(outcome.signal, SIGKILL) << outcome;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
}  // namespace dct_ii_test
