// SPDX-License-Identifier: MIT
// dctref as a user runs it: input and output cases, each error path with its
// message and status, files and standard input in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "test_support.h"

namespace dct_ii_test {
namespace {

const std::string kDctref = DCT_II_DCTREF_PROGRAM;
const std::string kBuiltInTable = "0.35 0.35 -0.37 -0.335 -0.285 -0.23 -0.215 0.0\n";

std::string Shortest(double value) {
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Hex(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

ChildOutcome RunDctref(const std::vector<std::string> &arguments, const std::string &input,
                       Stdout destination = Stdout::kPipe) {
    return RunProgram(kDctref, arguments, destination, Sigpipe::kDefault, {}, &input);
}

struct IoCase {
    const char *name;
    std::vector<std::string> arguments;
    std::string input;
    std::string expected_out;
};

void PrintTo(const IoCase &io, std::ostream *os) { *os << io.name; }

class DctrefIoTest : public ::testing::TestWithParam<IoCase> {};

TEST_P(DctrefIoTest, WritesTheExpectedLinesAndSucceeds) {
    const IoCase &io = GetParam();
    const ChildOutcome outcome = RunDctref(io.arguments, io.input);
    EXPECT_EQ(outcome.exit_status, 0) << outcome;
    EXPECT_EQ(outcome.out, io.expected_out);
    EXPECT_EQ(outcome.err, "");
}

// The expected values are known apart from the routines: 2x for one sample;
// for {a, b}, X[0] = 2 (a + b) and X[1] = sqrt(2) (a - b), whose correctly
// rounded values IEEE 754's correctly rounded square root gives.
INSTANTIATE_TEST_SUITE_P(
    Cases, DctrefIoTest,
    ::testing::Values(IoCase{"one_sample", {}, "1\n", "2\n"},
                      IoCase{"two_samples", {}, "1 -1\n", "0 " + Shortest(std::sqrt(8.0)) + "\n"},
                      IoCase{"hex", {"--hex"}, "0.5 0.5\n", "0x1p+1 0x0p+0\n"},
                      IoCase{
                          "no_final_line_feed", {}, "1 2", "6 " + Shortest(-std::sqrt(2.0)) + "\n"},
                      IoCase{"comments_blank_lines_and_tabs",
                             {},
                             "# a header\n\n \t \n1 # one\n\t2\t# two\n#\n",
                             "2\n4\n"},
                      IoCase{"hexadecimal_and_special_samples",
                             {},
                             "0x1.8p1\ninf\n-inf\nnan\n-0\n",
                             "6\ninf\n-inf\nnan\n0\n"},
                      // 3e-324 reads as the smallest subnormal, 1e-400 as zero: no error.
                      IoCase{"subnormal_and_underflowing_samples",
                             {},
                             "0x1p-1074\n3e-324 1e-400\n",
                             "1e-323\n1e-323 5e-324\n"},
                      IoCase{"empty_input", {}, "", ""},
                      IoCase{"options_after_the_input_name", {"-", "--hex"}, "1\n", "0x1p+1\n"},
                      // --direct gives the bits of DCT_II (checked against the reference
                      // values in golden_test.cpp), here from the same C library.
                      IoCase{"direct_is_the_programs_bits",
                             {"--direct", "--hex"},
                             kBuiltInTable,
                             [] {
                                 const std::vector<double> direct = Transform(
                                     {0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0});
                                 std::string line;
                                 for (std::size_t k = 0; k < direct.size(); ++k) {
                                     line += (k ? " " : "") + Hex(direct[k]);
                                 }
                                 return line + "\n";
                             }()}),
    [](const ::testing::TestParamInfo<IoCase> &info) { return std::string(info.param.name); });

// By default the coefficients are DCT_II_exact's (checked against an
// independent reference in exact_test.cpp), and each decimal reads back as
// the same double.
TEST(DctrefTest, DefaultIsTheCorrectlyRoundedCoefficientsInShortestDecimals) {
    std::string input = kBuiltInTable;
    std::vector<std::vector<double>> tables = {
        {0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0}};
    for (const std::size_t n : {3, 17, 64}) {
        tables.push_back(RandomSamples(n, 40 + n));
        std::string line;
        for (double v : tables.back()) line += Hex(v) + " ";
        input += line + "\n";
    }
    const ChildOutcome decimal = RunDctref({}, input);
    const ChildOutcome hex = RunDctref({"--hex"}, input);
    ASSERT_EQ(decimal.exit_status, 0) << decimal;
    ASSERT_EQ(hex.exit_status, 0) << hex;
    std::istringstream decimal_lines(decimal.out), hex_lines(hex.out);
    for (const std::vector<double> &table : tables) {
        std::vector<double> expected(table.size());
        ASSERT_EQ(
            DCT_II_exact(static_cast<std::int32_t>(table.size()), table.data(), expected.data()),
            DCT_II_OK);
        std::string decimal_line, hex_line;
        ASSERT_TRUE(std::getline(decimal_lines, decimal_line));
        ASSERT_TRUE(std::getline(hex_lines, hex_line));
        std::istringstream decimals(decimal_line), hexes(hex_line);
        for (std::size_t k = 0; k < table.size(); ++k) {
            std::string d, h;
            ASSERT_TRUE(decimals >> d) << "N = " << table.size() << ": no X[" << k << "]";
            ASSERT_TRUE(hexes >> h);
            EXPECT_EQ(Bits(std::strtod(d.c_str(), nullptr)), Bits(expected[k])) << d;
            EXPECT_EQ(h, Hex(expected[k]));
            EXPECT_EQ(d, Shortest(expected[k])) << "not the shortest decimal";
        }
        EXPECT_FALSE(decimals >> decimal_line) << "more coefficients than samples";
    }
    EXPECT_FALSE(std::getline(decimal_lines, input)) << "more lines than tables";
}

// Bad input: the message names the place and the problem, nothing is written
// for that table, the lines before it stay written, and the status is 1.
struct ErrorCase {
    const char *name;
    std::vector<std::string> arguments;
    std::string input;
    std::string expected_out;
    std::string expected_err;
};

void PrintTo(const ErrorCase &error, std::ostream *os) { *os << error.name; }

class DctrefErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DctrefErrorTest, SaysWhereAndWhatAndEndsWithStatusOne) {
    const ErrorCase &error = GetParam();
    const ChildOutcome outcome = RunDctref(error.arguments, error.input);
    EXPECT_TRUE(outcome.exited) << outcome;
    EXPECT_EQ(outcome.exit_status, 1) << outcome;
    EXPECT_EQ(outcome.out, error.expected_out);
    EXPECT_EQ(outcome.err, error.expected_err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DctrefErrorTest,
    ::testing::Values(
        ErrorCase{"not_a_number_after_a_good_line",
                  {},
                  "1\n3 x 4\n5\n",
                  "2\n",
                  "dctref: (standard input):2:3: not a number: 'x'\n"},
        ErrorCase{"trailing_characters",
                  {},
                  "1.5x\n",
                  "",
                  "dctref: (standard input):1:1: not a number: '1.5x'\n"},
        ErrorCase{"comma_decimal",
                  {},
                  "\t1,5\n",
                  "",
                  "dctref: (standard input):1:2: not a number: '1,5'\n"},
        ErrorCase{"beyond_the_largest_double",
                  {},
                  "2 1e999\n",
                  "",
                  "dctref: (standard input):1:3: beyond the largest double: '1e999'\n"},
        ErrorCase{"beyond_the_largest_negative",
                  {},
                  "-1e400\n",
                  "",
                  "dctref: (standard input):1:1: beyond the largest double: '-1e400'\n"},
        ErrorCase{"missing_file",
                  {"/nonexistent/dctref-input"},
                  "",
                  "",
                  "dctref: /nonexistent/dctref-input: No such file or directory\n"},
        ErrorCase{"dash_dash_makes_a_file_name",
                  {"--", "--hex"},
                  "",
                  "",
                  "dctref: --hex: No such file or directory\n"}),
    [](const ::testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

// Files are read in order, "-" standing for standard input; a bad line in a
// file names the file.
class DctrefFileTest : public ::testing::Test {
 protected:
    void SetUp() override {
        folder_ = TemporaryFolder() + "/dctref-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder_.data()), nullptr);
    }
    void TearDown() override {
        for (const std::string &file : files_) std::remove(file.c_str());
        rmdir(folder_.c_str());
    }
    std::string Write(const std::string &name, const std::string &text) {
        const std::string path = folder_ + "/" + name;
        std::FILE *file = std::fopen(path.c_str(), "w");
        EXPECT_NE(file, nullptr) << path;
        if (file != nullptr) {
            std::fputs(text.c_str(), file);
            std::fclose(file);
        }
        files_.push_back(path);
        return path;
    }
    std::string folder_;
    std::vector<std::string> files_;
};

TEST_F(DctrefFileTest, ReadsFilesAndStandardInputInOrder) {
    const std::string first = Write("first", "1\n");
    const std::string second = Write("second", "# only a comment\n2\n");
    const ChildOutcome outcome = RunDctref({first, "-", second}, "3\n");
    EXPECT_EQ(outcome.exit_status, 0) << outcome;
    EXPECT_EQ(outcome.out, "2\n6\n4\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(DctrefFileTest, BadLineInAFileNamesTheFileAndStopsThere) {
    const std::string good = Write("good", "1\n");
    const std::string bad = Write("bad", "2\n\n0x\n");
    const ChildOutcome outcome = RunDctref({good, bad, good}, "");
    EXPECT_EQ(outcome.exit_status, 1) << outcome;
    EXPECT_EQ(outcome.out, "2\n4\n");
    EXPECT_EQ(outcome.err, "dctref: " + bad + ":3:1: not a number: '0x'\n");
}

TEST(DctrefTest, FailedWriteEndsWithStatusOne) {
    const ChildOutcome outcome = RunDctref({}, "1\n", Stdout::kDevFull);
    EXPECT_EQ(outcome.exit_status, 1) << outcome;
    EXPECT_EQ(outcome.err, "dctref: write error: No space left on device\n");
}

// --help and --version as GNU tools have them; a bad option gives the usage
// on standard error and status 2.
TEST(DctrefTest, HelpVersionAndBadOptions) {
    const ChildOutcome help = RunDctref({"--help"}, "");
    EXPECT_EQ(help.exit_status, 0) << help;
    EXPECT_EQ(help.out.rfind("Usage: dctref [--direct] [--hex] [FILE]...\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const ChildOutcome version = RunDctref({"--version"}, "");
    EXPECT_EQ(version.exit_status, 0) << version;
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')),
              "dctref (DCT-II) " + std::string(DCT_II_PROJECT_VERSION));
    EXPECT_EQ(version.err, "");

    for (const std::string option : {"--frobnicate", "-x", "--HEX"}) {
        const ChildOutcome bad = RunDctref({option}, "1\n");
        EXPECT_EQ(bad.exit_status, 2) << option << ": " << bad;
        EXPECT_EQ(bad.out, "") << option;
        EXPECT_EQ(bad.err.rfind("dctref: unrecognized option '" + option + "'\nUsage: dctref", 0),
                  0u)
            << bad.err;
    }
}

}  // namespace
}  // namespace dct_ii_test
