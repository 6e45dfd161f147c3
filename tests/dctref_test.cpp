// SPDX-License-Identifier: MIT
// dctref as a user runs it: input and output cases, input as other programs
// write it, each error path with its message and status, files and standard
// input in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "test_support.h"

namespace dct_ii_test {
namespace {

using namespace std::string_literals;  // "..."s keeps NUL bytes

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

// --direct gives the bits of DCT_II (checked against the reference values in
// golden_test.cpp), here from the same C library: its line for the program's
// table.
std::string DirectLine() {
    const std::vector<double> direct =
        Transform({0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0});
    std::string line;
    for (std::size_t k = 0; k < direct.size(); ++k) line += (k ? " " : "") + Hex(direct[k]);
    return line + "\n";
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
    ::testing::Values(
        IoCase{"one_sample", {}, "1\n", "2\n"},
        IoCase{"two_samples", {}, "1 -1\n", "0 " + Shortest(std::sqrt(8.0)) + "\n"},
        IoCase{"hex", {"--hex"}, "0.5 0.5\n", "0x1p+1 0x0p+0\n"},
        IoCase{"no_final_line_feed", {}, "1 2", "6 " + Shortest(-std::sqrt(2.0)) + "\n"},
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
        // A Windows line end is LF with a CR before it, on every kind of line.
        IoCase{"crlf_line_ends",
               {},
               "# a header\r\n\r\n1 # one\r\n1 -1\r\n \t\r\n2",
               "2\n0 " + Shortest(std::sqrt(8.0)) + "\n4\n"},
        IoCase{"byte_order_mark_at_the_start",
               {},
               "\xef\xbb\xbf"
               "1 -1\n",
               "0 " + Shortest(std::sqrt(8.0)) + "\n"},
        IoCase{
            "byte_order_mark_before_a_comment_line", {}, "\xef\xbb\xbf# samples\r\n1\r\n", "2\n"},
        IoCase{"commas_with_and_without_blanks",
               {},
               "1,-1\n1, -1\n1 ,-1\n1\t,\t-1\n",
               [] {
                   const std::string line = "0 " + Shortest(std::sqrt(8.0)) + "\n";
                   return line + line + line + line;
               }()},
        // A comma is never a decimal separator: 1,5 is the table {1, 5}.
        IoCase{"comma_between_digits_separates_two_samples",
               {},
               "\t1,5\n",
               "12 " + Shortest(-std::sqrt(32.0)) + "\n"},
        IoCase{"options_after_the_input_name", {"-", "--hex"}, "1\n", "0x1p+1\n"},
        IoCase{"direct_is_the_programs_bits", {"--direct", "--hex"}, kBuiltInTable, DirectLine()},
        IoCase{"direct_with_the_default_transform_named",
               {"--direct", "--type=2", "--norm=backward", "--hex"},
               kBuiltInTable,
               DirectLine()},
        // The other transforms on tables whose values are known apart from
        // the routines: exact sums, or one correctly rounded square root.
        // DCT-I of {1, 2, 3}: 1 + 3 + 2*2, 1 - 3 + 0, 1 + 3 - 2*2.
        IoCase{"dct_i", {"--type=1"}, "1 2 3\n", "8 -2 0\n"},
        // Its inverse divides the DCT-I by 2(N - 1) = 4.
        IoCase{"dct_i_inverse", {"--type=1", "--inverse"}, "8 -2 0\n", "1 2 3\n"},
        IoCase{"dct_i_of_two_samples", {"--type=1"}, "1 2\n", "3 -1\n"},
        // {1, 1}: 2 (1 + 1) / sqrt(4) / sqrt(2) = sqrt(2), and an exact 0.
        IoCase{"dct_ii_ortho", {"--norm=ortho"}, "1 1\n", Shortest(std::sqrt(2.0)) + " 0\n"},
        // One sample: x / (2 N) and x 2 / 2N.
        IoCase{"dct_ii_forward", {"--norm=forward", "--hex"}, "3\n", "0x1.8p+1\n"},
        // The inverse of the unnormalised DCT-II, the DCT-III over 2N.
        IoCase{"dct_ii_inverse", {"--inverse"}, "2\n6 0\n", "1\n1.5 1.5\n"},
        IoCase{"dct_iii_of_one_sample", {"--type=3"}, "5\n", "5\n"},
        // 2 cos(pi / 4) = sqrt(2).
        IoCase{"dct_iv", {"--type=4"}, "1\n", Shortest(std::sqrt(2.0)) + "\n"},
        // DST-I of one sample: 2 sin(pi / 2) = 2; forward divides by 2(N + 1) = 4.
        IoCase{"dst_i", {"--dst", "--type=1"}, "1\n", "2\n"},
        IoCase{"dst_i_forward", {"--dst", "--type=1", "--norm=forward"}, "1\n", "0.5\n"},
        // DST-II of {1, 1}: 2 (sin(pi/4) + sin(3pi/4)) = 2 sqrt 2, and 2 (1 - 1) = 0.
        IoCase{"dst_ii", {"--dst"}, "1 1\n", Shortest(std::sqrt(8.0)) + " 0\n"},
        IoCase{"dst_iii_of_one_sample", {"--dst", "--type=3"}, "-7\n", "-7\n"},
        // 2 sin(pi / 4) / 2 = sqrt(1/2).
        IoCase{"dst_iv_forward",
               {"--dst", "--type=4", "--norm=forward"},
               "1\n",
               Shortest(std::sqrt(0.5)) + "\n"},
        IoCase{"family_options_after_the_input_name", {"-", "--type=1"}, "1 2\n", "3 -1\n"},
        IoCase{"the_last_of_each_option_counts",
               {"--type=4", "--type=1", "--norm=ortho", "--norm=backward"},
               "1 2\n",
               "3 -1\n"}),
    [](const ::testing::TestParamInfo<IoCase> &info) { return std::string(info.param.name); });

// Every type, kind, normalisation and direction gives DCT_II_transform's bits
// for that transform (checked against an independent reference by
// tests/family_reference_test.py): the options reach the routine as named.
TEST(DctrefTest, FamilyOptionsGiveTheRoutinesBitsForThatTransform) {
    std::vector<std::vector<double>> tables;
    std::string input;
    for (const std::size_t n : {2, 3, 8, 17}) {
        tables.push_back(RandomSamples(n, 70 + n));
        for (double v : tables.back()) input += Hex(v) + " ";
        input += "\n";
    }
    const struct {
        const char *name;
        int norm;
    } norms[] = {{"backward", DCT_II_NORM_BACKWARD},
                 {"ortho", DCT_II_NORM_ORTHO},
                 {"forward", DCT_II_NORM_FORWARD}};
    for (const int kind : {DCT_II_COSINE, DCT_II_SINE}) {
        for (int type = 1; type <= 4; ++type) {
            for (const auto &norm : norms) {
                for (const int direction : {DCT_II_FORWARD, DCT_II_INVERSE}) {
                    std::vector<std::string> arguments = {"--hex", "--type=" + std::to_string(type),
                                                          "--norm="s + norm.name};
                    if (kind == DCT_II_SINE) arguments.push_back("--dst");
                    if (direction == DCT_II_INVERSE) arguments.push_back("--inverse");
                    std::string options;
                    for (const std::string &a : arguments) options += a + " ";
                    std::string expected;
                    for (const std::vector<double> &table : tables) {
                        std::vector<double> values(table.size());
                        ASSERT_EQ(DCT_II_transform(kind, type, norm.norm, direction,
                                                   static_cast<std::int32_t>(table.size()),
                                                   table.data(), values.data()),
                                  DCT_II_OK)
                            << options;
                        for (std::size_t k = 0; k < values.size(); ++k) {
                            expected += (k ? " " : "") + Hex(values[k]);
                        }
                        expected += "\n";
                    }
                    const ChildOutcome outcome = RunDctref(arguments, input);
                    EXPECT_EQ(outcome.exit_status, 0) << options << outcome;
                    EXPECT_EQ(outcome.out, expected) << options;
                    EXPECT_EQ(outcome.err, "") << options;
                }
            }
        }
    }
}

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

// Bad input: the message names the place, what is wrong and what is accepted,
// nothing is written for that table, the lines before it stay written, and
// the status is 1. The endings of the messages, with their line feeds:
const std::string kNumberAccepted =
    " (expected a decimal or hexadecimal floating-point number, inf or nan; samples are "
    "separated by spaces, tabs or commas)\n";
const std::string kLargestAccepted = " (the largest is " +
                                     Shortest(std::numeric_limits<double>::max()) +
                                     "; an infinity is written inf)\n";
const std::string kNoSampleBefore =
    "empty field: no sample before this comma (a comma stands between two samples)\n";
const std::string kNoSampleAfter =
    "empty field: no sample after this comma (a comma stands between two samples)\n";
const std::string kNul = "NUL byte: '\\x00' (the input must be text, ASCII or UTF-8)\n";
const std::string kDctIOfOneSample =
    "one sample: a DCT-I needs at least two (its logical size is 2(N-1))\n";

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
                  "dctref: (standard input):2:3: not a number: 'x'" + kNumberAccepted},
        ErrorCase{"trailing_characters",
                  {},
                  "1.5x\n",
                  "",
                  "dctref: (standard input):1:1: not a number: '1.5x'" + kNumberAccepted},
        // What other programs may write and this one does not read.
        ErrorCase{"semicolons",
                  {},
                  "1;2\n",
                  "",
                  "dctref: (standard input):1:1: not a number: '1;2'" + kNumberAccepted},
        ErrorCase{"quoted_fields",
                  {},
                  "\"1\",\"2\"\n",
                  "",
                  "dctref: (standard input):1:1: not a number: '\"1\"'" + kNumberAccepted},
        ErrorCase{"a_header_row",
                  {},
                  "time,value\r\n0,1\r\n",
                  "",
                  "dctref: (standard input):1:1: not a number: 'time'" + kNumberAccepted},
        ErrorCase{
            "beyond_the_largest_double",
            {},
            "2 1e999\n",
            "",
            "dctref: (standard input):1:3: beyond the largest double: '1e999'" + kLargestAccepted},
        ErrorCase{
            "beyond_the_largest_negative",
            {},
            "-1e400\n",
            "",
            "dctref: (standard input):1:1: beyond the largest double: '-1e400'" + kLargestAccepted},
        ErrorCase{
            "beyond_the_largest_double_after_a_comma",
            {},
            "2,1e999\n",
            "",
            "dctref: (standard input):1:3: beyond the largest double: '1e999'" + kLargestAccepted},
        // A comma with no sample on one side stands for a missing value.
        ErrorCase{"empty_field_between_commas",
                  {},
                  "1\n1,,2\n",
                  "2\n",
                  "dctref: (standard input):2:3: " + kNoSampleBefore},
        ErrorCase{"blank_field_between_commas",
                  {},
                  "1, \t,2\n",
                  "",
                  "dctref: (standard input):1:5: " + kNoSampleBefore},
        ErrorCase{
            "leading_comma", {}, ",1\n", "", "dctref: (standard input):1:1: " + kNoSampleBefore},
        ErrorCase{"leading_comma_after_blanks",
                  {},
                  " \t,1\n",
                  "",
                  "dctref: (standard input):1:3: " + kNoSampleBefore},
        ErrorCase{"comma_alone", {}, ",\n", "", "dctref: (standard input):1:1: " + kNoSampleBefore},
        ErrorCase{
            "trailing_comma", {}, "1,2,\n", "", "dctref: (standard input):1:4: " + kNoSampleAfter},
        ErrorCase{"trailing_comma_and_blanks_before_crlf",
                  {},
                  "1,2 , \r\n",
                  "",
                  "dctref: (standard input):1:5: " + kNoSampleAfter},
        ErrorCase{"trailing_comma_before_a_comment",
                  {},
                  "1,2,# the last\n",
                  "",
                  "dctref: (standard input):1:4: " + kNoSampleAfter},
        // strtod stops at a NUL byte: each is refused, at its own column.
        ErrorCase{"nul_byte_inside_a_sample",
                  {},
                  "1\0abc 2\n"s,
                  "",
                  "dctref: (standard input):1:2: " + kNul},
        ErrorCase{
            "nul_byte_after_a_sample", {}, "1 2\0\n"s, "", "dctref: (standard input):1:4: " + kNul},
        ErrorCase{"nul_byte_alone_after_a_good_line",
                  {},
                  "1\n\0\n"s,
                  "2\n",
                  "dctref: (standard input):2:1: " + kNul},
        ErrorCase{"nul_byte_in_a_comment",
                  {},
                  "1 # a\0b\n"s,
                  "",
                  "dctref: (standard input):1:6: " + kNul},
        // Only CR LF is a line end: a CR anywhere else is a stray byte.
        ErrorCase{"carriage_return_inside_a_line",
                  {},
                  "1\r2\n",
                  "",
                  "dctref: (standard input):1:1: not a number: '1\\r2'" + kNumberAccepted},
        ErrorCase{"two_carriage_returns_before_the_line_feed",
                  {},
                  "1 2\r\r\n",
                  "",
                  "dctref: (standard input):1:3: not a number: '2\\r'" + kNumberAccepted},
        ErrorCase{"carriage_return_at_the_end_of_input",
                  {},
                  "1 2\r",
                  "",
                  "dctref: (standard input):1:3: not a number: '2\\r'" + kNumberAccepted},
        // A byte-order mark is skipped only as the first bytes of an input,
        // and columns count from the byte after it.
        ErrorCase{
            "byte_order_mark_after_the_start",
            {},
            "1\n\xef\xbb\xbf"
            "2\n",
            "2\n",
            "dctref: (standard input):2:1: not a number: '\\xef\\xbb\\xbf2'" + kNumberAccepted},
        ErrorCase{
            "second_byte_order_mark",
            {},
            "\xef\xbb\xbf\xef\xbb\xbf"
            "1\n",
            "",
            "dctref: (standard input):1:1: not a number: '\\xef\\xbb\\xbf1'" + kNumberAccepted},
        ErrorCase{"column_after_a_byte_order_mark",
                  {},
                  "\xef\xbb\xbf"
                  "1 x\n",
                  "",
                  "dctref: (standard input):1:3: not a number: 'x'" + kNumberAccepted},
        ErrorCase{"utf16_little_endian",
                  {},
                  "\xff\xfe\x31\0\n\0"s,
                  "",
                  "dctref: (standard input):1:1: UTF-16 byte-order mark: '\\xff\\xfe' "
                  "(the input must be ASCII or UTF-8, not UTF-16)\n"},
        ErrorCase{"utf16_big_endian",
                  {},
                  "\xfe\xff\0\x31\0\n"s,
                  "",
                  "dctref: (standard input):1:1: UTF-16 byte-order mark: '\\xfe\\xff' "
                  "(the input must be ASCII or UTF-8, not UTF-16)\n"},
        // Unprintable bytes are shown escaped, never raw; so are the bytes of
        // characters that look like parts of a number: a Unicode minus sign, a
        // no-break space.
        ErrorCase{
            "unicode_minus_sign",
            {},
            "\xe2\x88\x92"
            "1\n",
            "",
            "dctref: (standard input):1:1: not a number: '\\xe2\\x88\\x921'" + kNumberAccepted},
        ErrorCase{"no_break_space",
                  {},
                  "1\xc2\xa0"
                  "2\n",
                  "",
                  "dctref: (standard input):1:1: not a number: '1\\xc2\\xa02'" + kNumberAccepted},
        ErrorCase{"control_bytes_and_backslash",
                  {},
                  "\x1b[2J\\\x7f\x01\n",
                  "",
                  "dctref: (standard input):1:1: not a number: '\\x1b[2J\\\\\\x7f\\x01'" +
                      kNumberAccepted},
        ErrorCase{"missing_file",
                  {"/nonexistent/dctref-input"},
                  "",
                  "",
                  "dctref: /nonexistent/dctref-input: No such file or directory\n"},
        // A file name's control bytes are escaped; its UTF-8 letters are its own.
        ErrorCase{"missing_file_with_a_control_byte_in_its_name",
                  {"/nonexistent/a\x1b[2Jb"},
                  "",
                  "",
                  "dctref: /nonexistent/a\\x1b[2Jb: No such file or directory\n"},
        ErrorCase{"missing_file_with_a_utf8_name",
                  {"/nonexistent/donn\xc3\xa9"
                   "es.csv"},
                  "",
                  "",
                  "dctref: /nonexistent/donn\xc3\xa9"
                  "es.csv: No such file or directory\n"},
        // A table the transform cannot take is refused at its line, with the
        // lines before it written, for every normalisation and direction.
        ErrorCase{"dct_i_of_one_sample",
                  {"--type=1"},
                  "1 2\n5\n1 2\n",
                  "3 -1\n",
                  "dctref: (standard input):2: " + kDctIOfOneSample},
        ErrorCase{"dct_i_of_one_sample_orthonormal_inverse",
                  {"--type=1", "--norm=ortho", "--inverse"},
                  "# one sample\n\n-0\n",
                  "",
                  "dctref: (standard input):3: " + kDctIOfOneSample},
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
        std::FILE *file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file != nullptr) {
            EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size()) << path;
            EXPECT_EQ(std::fclose(file), 0) << path;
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

TEST_F(DctrefFileTest, DctIOfOneSampleInAFileNamesTheFileAndLine) {
    const std::string good = Write("good", "1 2\n");
    const std::string bad = Write("bad", "1 1\n\n4\n");
    const ChildOutcome outcome = RunDctref({"--type=1", good, bad, good}, "");
    EXPECT_EQ(outcome.exit_status, 1) << outcome;
    EXPECT_EQ(outcome.out, "3 -1\n2 0\n");
    EXPECT_EQ(outcome.err, "dctref: " + bad + ":3: " + kDctIOfOneSample);
}

TEST_F(DctrefFileTest, BadLineInAFileNamesTheFileAndStopsThere) {
    const std::string good = Write("good", "1\n");
    const std::string bad = Write("bad", "2\n\n0x\n");
    const ChildOutcome outcome = RunDctref({good, bad, good}, "");
    EXPECT_EQ(outcome.exit_status, 1) << outcome;
    EXPECT_EQ(outcome.out, "2\n4\n");
    EXPECT_EQ(outcome.err, "dctref: " + bad + ":3:1: not a number: '0x'" + kNumberAccepted);
}

// Each input may start with its own byte-order mark, a file's or standard
// input's, and may end its lines with CR LF: as a spreadsheet's "CSV UTF-8"
// export does.
TEST_F(DctrefFileTest, EachInputMayStartWithAByteOrderMark) {
    const std::string first = Write("first.csv",
                                    "\xef\xbb\xbf"
                                    "1\r\n");
    const std::string second = Write("second.csv",
                                     "\xef\xbb\xbf"
                                     "2,2\r\n");
    const ChildOutcome outcome = RunDctref({first, "-", second},
                                           "\xef\xbb\xbf"
                                           "3\r\n");
    EXPECT_EQ(outcome.exit_status, 0) << outcome;
    EXPECT_EQ(outcome.out, "2\n6\n8 0\n");
    EXPECT_EQ(outcome.err, "");
}

// Tables as other programs write them read as the same tables written with
// spaces: the coefficients are those of the plain input, bit for bit. Each
// input is what that program writes, byte for byte.
TEST(DctrefTest, TablesAsOtherProgramsWriteThemReadAsTheSameTables) {
    const std::string plain = "0.35 -0.37 1e-300\n2.5 -1 0\n";
    const ChildOutcome expected = RunDctref({"--hex"}, plain);
    ASSERT_EQ(expected.exit_status, 0) << expected;
    ASSERT_EQ(std::count(expected.out.begin(), expected.out.end(), '\n'), 2) << expected.out;
    const struct {
        const char *writer;
        std::string text;
    } inputs[] = {
        {"numpy.savetxt(file, table, delimiter=\",\")",
         "3.499999999999999778e-01,-3.699999999999999956e-01,1.000000000000000025e-300\n"
         "2.500000000000000000e+00,-1.000000000000000000e+00,0.000000000000000000e+00\n"},
        {"numpy.savetxt(file, table, delimiter=\"\\t\")",
         "3.499999999999999778e-01\t-3.699999999999999956e-01\t1.000000000000000025e-300\n"
         "2.500000000000000000e+00\t-1.000000000000000000e+00\t0.000000000000000000e+00\n"},
        {"Python's csv.writer, CR LF line ends", "0.35,-0.37,1e-300\r\n2.5,-1.0,0.0\r\n"},
        {"a spreadsheet's CSV UTF-8: a byte-order mark and CR LF",
         "\xef\xbb\xbf"
         "0.35,-0.37,1E-300\r\n2.5,-1,0\r\n"},
        {"commas with blanks around them", "0.35, -0.37 ,1e-300\n 2.5 , -1,\t0 \n"},
        {"commas and blanks mixed", "0.35,-0.37 1e-300\n2.5\t-1,0\n"},
        {"CR LF, blank and comment lines", "# table\r\n0.35 -0.37 1e-300\r\n\r\n2.5 -1 0\r\n"},
    };
    for (const auto &input : inputs) {
        const ChildOutcome outcome = RunDctref({"--hex"}, input.text);
        EXPECT_EQ(outcome.exit_status, 0) << input.writer << ": " << outcome;
        EXPECT_EQ(outcome.out, expected.out) << input.writer;
        EXPECT_EQ(outcome.err, "") << input.writer;
    }
}

// The manual page gives each definition of the family as DCT-II.h does,
// character for character once roff's escapes are undone.
TEST(DctrefTest, ManualPageCopiesTheHeadersDefinitions) {
    const auto definitions = [](const std::string &text, const std::string &lead) {
        std::vector<std::string> found;
        for (std::string line : Lines(text)) {
            if (line.rfind(lead, 0) != 0) continue;
            line = line.substr(lead.size());
            if (line.rfind("DCT-", 0) != 0 && line.rfind("DST-", 0) != 0 &&
                line.rfind("DCT\\-", 0) != 0 && line.rfind("DST\\-", 0) != 0) {
                continue;
            }
            if (line.find(" y[k] = ") == std::string::npos) continue;
            for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) {
                line.replace(at, 2, "-");
            }
            found.push_back(line);
        }
        return found;
    };
    const std::string source = DCT_II_SOURCE_DIR;
    const std::vector<std::string> header = definitions(ReadText(source + "/DCT-II.h"), " *   ");
    const std::vector<std::string> page = definitions(ReadText(source + "/doc/dctref.1"), "");
    ASSERT_EQ(header.size(), 8u) << "the header's definitions not found";
    EXPECT_EQ(page, header);
}

TEST(DctrefTest, FailedWriteEndsWithStatusOne) {
    const ChildOutcome outcome = RunDctref({}, "1\n", Stdout::kDevFull);
    EXPECT_EQ(outcome.exit_status, 1) << outcome;
    EXPECT_EQ(outcome.err, "dctref: write error: No space left on device\n");
}

// --help (and -h) and --version as GNU tools have them; a bad option gives
// the usage on standard error and status 2.
TEST(DctrefTest, HelpVersionAndBadOptions) {
    for (const std::string option : {"--help", "-h"}) {
        const ChildOutcome help = RunDctref({option, "/nonexistent/dctref-input"}, "");
        EXPECT_EQ(help.exit_status, 0) << option << ": " << help;
        EXPECT_EQ(help.out.rfind("Usage: dctref [--direct] [--hex] [FILE]...\n", 0), 0u)
            << option << ": " << help.out;
        EXPECT_NE(help.out.find("\n  -h, --help "), std::string::npos) << help.out;
        for (const char *option : {"\n  --type=T ", "\n  --dst ", "\n  --norm=NORM ",
                                   "\n  --inverse ", "\n  --direct "}) {
            EXPECT_NE(help.out.find(option), std::string::npos) << option << help.out;
        }
        EXPECT_EQ(help.err, "") << option;
    }

    const ChildOutcome version = RunDctref({"--version"}, "");
    EXPECT_EQ(version.exit_status, 0) << version;
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')),
              "dctref (DCT-II) " + std::string(DCT_II_PROJECT_VERSION));
    EXPECT_EQ(version.err, "");

    for (const std::string option : {"--frobnicate", "-x", "--HEX", "-H", "-help", "--h"}) {
        const ChildOutcome bad = RunDctref({option}, "1\n");
        EXPECT_EQ(bad.exit_status, 2) << option << ": " << bad;
        EXPECT_EQ(bad.out, "") << option;
        EXPECT_EQ(bad.err.rfind("dctref: unrecognized option '" + option + "'\nUsage: dctref", 0),
                  0u)
            << bad.err;
    }
    // The family's options take only their own values, and --direct (DCT_II's
    // bits) only the unnormalised forward DCT-II: each other use is a bad
    // option, whatever the order, and nothing is read.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } bad_uses[] = {
        {{"--type=0"}, "invalid type '0' (expected --type=1, 2, 3 or 4)"},
        {{"--type=5"}, "invalid type '5' (expected --type=1, 2, 3 or 4)"},
        {{"--type=02"}, "invalid type '02' (expected --type=1, 2, 3 or 4)"},
        {{"--type=II"}, "invalid type 'II' (expected --type=1, 2, 3 or 4)"},
        {{"--type="}, "invalid type '' (expected --type=1, 2, 3 or 4)"},
        {{"--type"}, "unrecognized option '--type'"},
        {{"--type", "3"}, "unrecognized option '--type'"},
        {{"--norm=Ortho"},
         "invalid normalisation 'Ortho' (expected --norm=backward, ortho or forward)"},
        {{"--norm=none"},
         "invalid normalisation 'none' (expected --norm=backward, ortho or forward)"},
        {{"--norm=ortho\x1b"},
         "invalid normalisation 'ortho\\x1b' (expected --norm=backward, ortho or forward)"},
        {{"--norm="}, "invalid normalisation '' (expected --norm=backward, ortho or forward)"},
        {{"--inverse=yes"}, "unrecognized option '--inverse=yes'"},
        {{"--DST"}, "unrecognized option '--DST'"},
    };
    const std::string direct_alone =
        "--direct gives DCT_II's bits, the unnormalised forward DCT-II's: it takes no other "
        "--type, --dst, --norm or --inverse";
    std::vector<std::pair<std::vector<std::string>, std::string>> uses;
    for (const auto &use : bad_uses) uses.emplace_back(use.arguments, use.message);
    for (const std::vector<std::string> &others :
         std::vector<std::vector<std::string>>{{"--type=1"},
                                               {"--type=3"},
                                               {"--type=4"},
                                               {"--dst"},
                                               {"--dst", "--type=2"},
                                               {"--norm=ortho"},
                                               {"--norm=forward"},
                                               {"--inverse"},
                                               {"--type=2", "--norm=backward", "--inverse"}}) {
        std::vector<std::string> before = {"--direct"}, after = others;
        before.insert(before.end(), others.begin(), others.end());
        after.push_back("--direct");
        uses.emplace_back(before, direct_alone);
        uses.emplace_back(after, direct_alone);
    }
    for (const auto &[arguments, message] : uses) {
        std::string shown;
        for (const std::string &a : arguments) shown += a + " ";
        const ChildOutcome bad = RunDctref(arguments, "1 2\n");
        EXPECT_EQ(bad.exit_status, 2) << shown << bad;
        EXPECT_EQ(bad.out, "") << shown;
        EXPECT_EQ(bad.err.rfind("dctref: " + message + "\nUsage: dctref", 0), 0u)
            << shown << bad.err;
    }
    // An option's control bytes are escaped too.
    const ChildOutcome escaped = RunDctref({"-\x1b[2J"}, "");
    EXPECT_EQ(escaped.exit_status, 2) << escaped;
    EXPECT_EQ(escaped.err.rfind("dctref: unrecognized option '-\\x1b[2J'\nUsage: dctref", 0), 0u)
        << escaped.err;
}

}  // namespace
}  // namespace dct_ii_test
