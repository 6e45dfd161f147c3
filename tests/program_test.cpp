// SPDX-License-Identifier: MIT
// The program as a user runs it: exact standard output, silent standard error
// and the exit status, for each kind of destination the report can go to.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "DCT-II.h"
#include "program_runner.h"
#include "test_support.h"

namespace dct_ii_test {
namespace {

#include "expected_report.inc"

// Paths of the program and of its test builds with other sample tables, set
// by the build.
const std::string kProgram = DCT_II_PROGRAM;
const std::string kOneSampleProgram = DCT_II_ONE_SAMPLE_PROGRAM;
const std::string kTwoSampleProgram = DCT_II_TWO_SAMPLE_PROGRAM;

struct RunCase {
    const char *name;
    Stdout destination;
    std::vector<std::string> arguments;
};

void PrintTo(const RunCase &run, std::ostream *os) {
    *os << "stdout to " << run.destination << ", " << run.arguments.size() << " arguments";
}

class ReportTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(ReportTest, PrintsExactlyTheEightLinesAndSucceeds) {
    const RunCase &run = GetParam();
    const ChildOutcome outcome = RunProgram(kProgram, run.arguments, run.destination);
    EXPECT_TRUE(outcome.exited) << outcome;
    EXPECT_EQ(outcome.exit_status, 0) << outcome;
    EXPECT_EQ(outcome.out, kExpectedReport);
    EXPECT_EQ(outcome.err, "");
}

// The report is the same whether the stream is fully buffered (pipe, file) or
// line buffered (terminal), and arguments are ignored.
INSTANTIATE_TEST_SUITE_P(
    Destinations, ReportTest,
    ::testing::Values(
        RunCase{"pipe", Stdout::kPipe, {}},
        RunCase{"regular_file_with_arguments", Stdout::kRegularFile, {"input.txt"}},
        RunCase{"terminal_with_arguments", Stdout::kTerminal, {"--help", "-v", "16", ""}}),
    [](const ::testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

// The first line is twice the sum of the table, -1.47, and every line has the
// documented shape; this holds apart from the generated expectation above.
TEST(ReportShapeTest, LinesAreNumberedInOrderWithSixDecimals) {
    const ChildOutcome outcome = RunProgram(kProgram, {}, Stdout::kPipe);
    ASSERT_EQ(outcome.exit_status, 0) << outcome;
    const std::string &out = outcome.out;
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "Results[0] = -1.470000.\n");
    std::size_t start = 0;
    for (int i = 0; i < 8; ++i) {
        const std::size_t end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "line " << i << " missing";
        const std::string line = out.substr(start, end - start);
        const std::string prefix = "Results[" + std::to_string(i) + "] = ";
        EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        const std::size_t point = line.rfind('.', line.size() - 2);
        EXPECT_EQ(line.size() - point, 8u) << "six decimals and a full stop: " << line;
        EXPECT_EQ(line.back(), '.') << line;
        start = end + 1;
    }
    EXPECT_EQ(start, out.size()) << "nothing after the eighth line";
}

// A report that cannot be written must not end in success: status 3, and
// nothing on standard error. A full device and a closed descriptor fail at the
// final flush; a hung-up terminal fails each line as it is written, so only the
// stream's error state shows it at the end; a pipe whose reader has gone fails
// like the terminal once SIGPIPE is ignored.
struct WriteFailure {
    const char *name;
    Stdout destination;
    Sigpipe sigpipe;
};

void PrintTo(const WriteFailure &failure, std::ostream *os) {
    *os << "stdout to " << failure.destination;
}

class WriteFailureTest : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFailureTest, EndsWithStatusThree) {
    const WriteFailure &failure = GetParam();
    const ChildOutcome outcome = RunProgram(kProgram, {}, failure.destination, failure.sigpipe);
    EXPECT_TRUE(outcome.exited) << outcome;
    EXPECT_EQ(outcome.exit_status, 3) << outcome;
    EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, WriteFailureTest,
    ::testing::Values(WriteFailure{"dev_full", Stdout::kDevFull, Sigpipe::kDefault},
                      WriteFailure{"closed", Stdout::kClosed, Sigpipe::kDefault},
                      WriteFailure{"hung_up_terminal", Stdout::kHungUpTerminal, Sigpipe::kDefault},
                      WriteFailure{"pipe_with_no_reader_sigpipe_ignored", Stdout::kPipeWithNoReader,
                                   Sigpipe::kIgnored}),
    [](const ::testing::TestParamInfo<WriteFailure> &info) {
        return std::string(info.param.name);
    });

// As for any filter, a reader that goes away ends the program by SIGPIPE when
// the signal has its default disposition.
TEST(SigpipeTest, PipeWithNoReaderEndsTheProgramBySigpipe) {
    const ChildOutcome outcome = RunProgram(kProgram, {}, Stdout::kPipeWithNoReader);
    EXPECT_FALSE(outcome.exited) << outcome;
    EXPECT_EQ(outcome.signal, SIGPIPE) << outcome;
    EXPECT_EQ(outcome.err, "");
}

// The report promises the "C" locale's full stop whatever the environment: the
// program must never adopt the user's locale. A German locale, whose decimal
// separator is a comma, is compiled into a temporary folder with localedef;
// where the machine has no locale sources (Debian: the locales package) the
// test says so and skips. Compiled locales are in one byte order: the program's
// copy is in this process's (the target's, in a cross build), and under an
// emulator a second copy in the build machine's is what its printf reads.
class LocaleTest : public ::testing::Test {
 protected:
    void SetUp() override {
        std::string folder = TemporaryFolder() + "/dct-ii-test-locale-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        const bool big_endian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
        Compile("target", big_endian ? "--big-endian" : "--little-endian", &program_locales_);
        host_locales_ = program_locales_;
        if (RunsThroughEmulator()) Compile("host", nullptr, &host_locales_);
    }
    void TearDown() override {
        if (!folder_.empty()) {
            const ChildOutcome removed = RunHostProgram("/bin/rm", {"-rf", folder_}, Stdout::kPipe);
            EXPECT_EQ(removed.exit_status, 0) << removed;
        }
    }
    // Compiles de_DE.UTF-8 into a new subfolder `name`, whose path goes to `locales_out`.
    void Compile(const char *name, const char *byte_order, std::string *locales_out) {
        const std::string locales = folder_ + "/" + name;
        *locales_out = locales;
        if (HasFatalFailure() || IsSkipped()) return;
        EXPECT_EQ(mkdir(locales.c_str(), 0700), 0) << locales;
        std::vector<std::string> arguments{"-i", "de_DE", "-f", "UTF-8"};
        if (byte_order != nullptr) arguments.emplace_back(byte_order);
        arguments.push_back(locales + "/de_DE.UTF-8");
        const ChildOutcome compiled =
            RunHostProgram("/usr/bin/localedef", arguments, Stdout::kPipe);
        if (!compiled.exited || compiled.exit_status != 0) {
            GTEST_SKIP() << "localedef could not compile de_DE.UTF-8 (" << compiled
                         << "); install the locale sources (Debian: apt-get install locales)";
        }
    }
    static std::vector<std::string> German(const std::string &locales) {
        return {"LOCPATH=" + locales, "LC_ALL=de_DE.UTF-8"};
    }
    std::string folder_;
    std::string program_locales_;
    std::string host_locales_;
};

TEST_F(LocaleTest, CommaDecimalLocaleLeavesTheReportUnchanged) {
    // The locale is real: a program that does adopt it prints a comma.
    const ChildOutcome adopted =
        RunHostProgram("/usr/bin/printf", {"%.1f", "1.5"}, Stdout::kPipe, German(host_locales_));
    ASSERT_EQ(adopted.out, "1,5") << "the compiled locale is not in force: " << adopted;

    const ChildOutcome outcome =
        RunProgram(kProgram, {}, Stdout::kPipe, Sigpipe::kDefault, German(program_locales_));
    EXPECT_EQ(outcome.exit_status, 0) << outcome;
    EXPECT_EQ(outcome.out, kExpectedReport);
    EXPECT_EQ(outcome.err, "");
}

// The manual page shows the program's version and, as its example, the exact
// report; both must stay what the program and the build say.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ManPageTest, VersionAndExampleAreTheProgramsOwn) {
    const std::string page = ReadFile(DCT_II_MAN_PAGE);
    ASSERT_FALSE(page.empty()) << DCT_II_MAN_PAGE;
    const std::string version = std::to_string(DCT_II_VERSION_MAJOR) + "." +
                                std::to_string(DCT_II_VERSION_MINOR) + "." +
                                std::to_string(DCT_II_VERSION_PATCH);
    EXPECT_EQ(version, DCT_II_PROJECT_VERSION) << "DCT-II-version.h against project(VERSION)";
    const std::string title =
        page.substr(page.find(".TH "), page.find('\n', page.find(".TH ")) - page.find(".TH "));
    EXPECT_NE(title.find("\"DCT-II " + version + "\""), std::string::npos) << title;

    // The example is the text between ".nf" and ".fi" after "$ DCT-II", with
    // roff's \- for a minus sign.
    const std::size_t command = page.find("$ DCT-II\n");
    ASSERT_NE(command, std::string::npos) << "no example in the man page";
    const std::size_t start = command + std::string("$ DCT-II\n").size();
    std::string example = page.substr(start, page.find(".fi\n", start) - start);
    for (std::size_t at = example.find("\\-"); at != std::string::npos;
         at = example.find("\\-", at)) {
        example.replace(at, 2, "-");
    }
    EXPECT_EQ(example, kExpectedReport);
}

// A table of fewer than two samples is refused before anything is computed.
TEST(TableSizeTest, OneSampleIsRefusedWithStatusTwo) {
    for (const Stdout destination : {Stdout::kPipe, Stdout::kTerminal}) {
        const ChildOutcome outcome = RunProgram(kOneSampleProgram, {}, destination);
        EXPECT_TRUE(outcome.exited) << outcome;
        EXPECT_EQ(outcome.exit_status, 2) << destination << ": " << outcome;
        EXPECT_EQ(outcome.out, "Error! DCT-II needs at least a two value array!\nExit code 2.\n")
            << destination;
        EXPECT_EQ(outcome.err, "") << destination;
    }
}

// Two samples {1, -2.5} pass the check: X[0] = 2 (1 - 2.5) = -3 and
// X[1] = 2 (cos(pi/4) - 2.5 cos(3 pi/4)) = 3.5 sqrt(2) = 4.949747468...
TEST(TableSizeTest, TwoSamplesPassTheCheck) {
    const ChildOutcome outcome = RunProgram(kTwoSampleProgram, {}, Stdout::kPipe);
    EXPECT_TRUE(outcome.exited) << outcome;
    EXPECT_EQ(outcome.exit_status, 0) << outcome;
    EXPECT_EQ(outcome.out, "Results[0] = -3.000000.\nResults[1] = 4.949747.\n");
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
}  // namespace dct_ii_test
