// SPDX-License-Identifier: MIT
// The program as a user runs it: exact standard output, silent standard error
// and the exit status, for each kind of destination the report can go to.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "program_runner.h"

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
