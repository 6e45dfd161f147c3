// SPDX-License-Identifier: MIT
// The routine's contract at its edges: small counts, what it leaves alone, the
// exact value of coefficient 0, the allocation-failure exit, and a count whose
// 2N no longer fits 32 bits. The exits end the process, so they are observed
// with GoogleTest's death tests.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"

// Under AddressSanitizer an impossible request must come back as null, as it
// does from the C library, instead of aborting the test with a report.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

namespace dct_ii_test {
namespace {

constexpr char kAllocationFailure[] = "Error! Memory allocation failure!\nExit code 1.\n";

// What the routine may leave on standard error: nothing, apart from the note
// that AddressSanitizer itself writes for each request it cannot serve.
constexpr char kQuietStderr[] =
    "^(==[0-9]+==WARNING: AddressSanitizer failed to allocate[^\n]*\n)*$";

// A file that a death test's child writes its standard output to, and that the
// parent reads once the child has ended. GoogleTest's child is either a fork
// ("fast" style) or a new run of this program that executes the test body
// anew up to the death test ("threadsafe" style), so the file is not made
// beforehand: its name is derived from the parent's process id, the test and
// the order in which the test makes these, which both processes share. It
// lies in TMPDIR (else /tmp), and the parent removes it.
class CapturedStdout {
 public:
    CapturedStdout() : index_(NextIndex()) {}
    ~CapturedStdout() { std::remove(PathFor(getpid()).c_str()); }
    CapturedStdout(const CapturedStdout &) = delete;
    CapturedStdout &operator=(const CapturedStdout &) = delete;

    // In the child: sends standard output to the file. The stream is opened
    // anew, so it is fully buffered whatever it was in the parent, and output
    // reaches the file only if the process ends through the normal exit path.
    void Redirect() const {
        if (std::freopen(PathFor(getppid()).c_str(), "w", stdout) == nullptr) _exit(126);
    }
    std::string Read() const {
        std::ifstream in(PathFor(getpid()), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

 private:
    static int NextIndex() {
        static std::string test;
        static int next = 0;
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string current = std::string(info->test_suite_name()) + "." + info->name();
        if (current != test) {
            test = current;
            next = 0;
        }
        return next++;
    }
    std::string PathFor(pid_t parent) const {
        return TemporaryFolder() + "/dct-ii-test-stdout-" + std::to_string(parent) + "-" +
               std::to_string(index_);
    }
    int index_;
};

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
        {0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0},  // the built-in table
    };
    for (const std::vector<double> &x : tables) {
        double sum = +0.0;
        for (double v : x) sum = v + sum;
        const std::vector<double> coefficients = Transform(x);
        EXPECT_EQ(Bits(coefficients[0]), Bits(2.0 * sum))
            << "X[0] = " << std::hexfloat << coefficients[0] << ", expected " << 2.0 * sum;
    }
}

// A negative count asks the allocator for an impossible size. The routine must
// print its message on standard output and end the process with status 1
// through the normal exit path, so that output still waiting in the buffer of
// a fully buffered stream is written out first.
TEST(RoutineDeathTest, NegativeCountEndsWithAllocationFailure) {
    // -2^29 and INT32_MIN are 0 bytes once their 64-bit size is cut to 32 bits.
    for (const std::int32_t count : {-1, -2, -(INT32_C(1) << 29), INT32_MIN}) {
        SCOPED_TRACE(::testing::Message() << "count " << count);
        const CapturedStdout captured;
        const double samples[2] = {1.0, 2.0};
        EXPECT_EXIT(
            {
                captured.Redirect();
                std::fputs("pending line\n", stdout);
                DCT_II(count, samples);
            },
            ::testing::ExitedWithCode(1), kQuietStderr);
        EXPECT_EQ(captured.Read(), std::string("pending line\n") + kAllocationFailure);
    }
}

// Where size_t has 32 bits, a block of 2^29 doubles or more cannot even be
// asked for: its size, cut to 32 bits, would be a small request that succeeds.
// Those counts must end like any failed allocation.
TEST(RoutineDeathTest, CountBeyondTheAddressSpaceEndsWithAllocationFailure) {
    if (sizeof(std::size_t) >= 8) {
        GTEST_SKIP()
            << "every block of up to INT32_MAX doubles has a size that a 64-bit size_t holds";
    }
    // 2^29 + 1 doubles would be 8 bytes once cut to 32 bits, INT32_MAX 2^32 - 8.
    for (const std::int32_t count : {INT32_C(1) << 29, (INT32_C(1) << 29) + 1, INT32_MAX}) {
        SCOPED_TRACE(::testing::Message() << "count " << count);
        const CapturedStdout captured;
        const double samples[2] = {1.0, 2.0};
        EXPECT_EXIT(
            {
                captured.Redirect();
                DCT_II(count, samples);
            },
            ::testing::ExitedWithCode(1), kQuietStderr);
        EXPECT_EQ(captured.Read(), kAllocationFailure);
    }
}

// From a count of 2^30 on, 2N no longer fits 32 bits; the routine must form it
// without signed overflow, which the sanitizer build turns into a report and an
// abort. The samples are one readable page followed by an inaccessible one, so
// the routine stops, deterministically, at its first read past the page: by
// then 2N has been formed and the first angles computed.
constexpr int kReachedGuardPage = 86;

extern "C" void ExitAtGuardPage(int) { _exit(kReachedGuardPage); }

TEST(RoutineDeathTest, HugeCountRunsWithoutIntegerOverflow) {
    constexpr std::int32_t kCount = INT32_C(1) << 30;
    if (sizeof(std::size_t) < 8) {
        GTEST_SKIP() << "the 8 GiB result block does not fit a 32-bit address space: the count "
                        "ends with the allocation failure (see CountBeyondTheAddressSpace...)";
    }
    const std::uint64_t result_bytes = std::uint64_t{8} << 30;
    // The result block is requested first; where 8 GiB cannot be had the
    // routine's allocation exit is all there is to see.
    void *probe = std::malloc(static_cast<std::size_t>(result_bytes));
    if (probe == nullptr) GTEST_SKIP() << "this machine cannot allocate the 8 GiB result block";
    std::free(probe);

    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void *pages = mmap(nullptr, 2 * page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char *>(pages) + page, page, PROT_NONE), 0);
    const auto *samples = static_cast<const double *>(pages);

    EXPECT_EXIT(
        {
            struct sigaction action {};
            action.sa_handler = ExitAtGuardPage;
            sigaction(SIGSEGV, &action, nullptr);
            DCT_II(kCount, samples);
        },
        ::testing::ExitedWithCode(kReachedGuardPage), "^$");
    munmap(pages, 2 * page);
}

}  // namespace
}  // namespace dct_ii_test
