// SPDX-License-Identifier: MIT
// dctref: reference DCT-II coefficients of the user's own tables.
//
//   dctref [--direct] [--hex] [FILE]...
//
// Each non-blank line of the input is one table of samples, separated by
// spaces or tabs, '#' starting a comment to the end of the line. For each
// table one line is written: its coefficients
//
//   X[k] = 2 * sum_{j=0}^{N-1} x[j] * cos(pi * k * (2j + 1) / (2N)),  k = 0 .. N-1
//
// separated by single spaces, correctly rounded (DCT_II_exact) or, with
// --direct, the bits of the direct double sum (DCT_II). Values are written as
// the shortest decimal that reads back as the same double, or with --hex in
// C99 hexadecimal floating point.
//
// Exit status: 0 success; 1 bad input, an unreadable file, a failed write or
// a transform that failed (the message says which, and nothing more is
// read); 2 a bad option.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DCT-II.h"

namespace {

constexpr char kUsage[] =
    "Usage: dctref [--direct] [--hex] [FILE]...\n"
    "Writes the unnormalised DCT-II of each table of samples read from the FILEs\n"
    "(standard input when there are none, or for -): one line of coefficients\n"
    "for each non-blank input line of numbers separated by spaces or tabs;\n"
    "'#' starts a comment.\n"
    "\n"
    "  --direct   the bits of the direct double sum (DCT_II) instead of the\n"
    "             correctly rounded coefficients (DCT_II_exact)\n"
    "  --hex      C99 hexadecimal floating point instead of the shortest decimal\n"
    "             that reads back as the same double\n"
    "  --help     display this help and exit\n"
    "  --version  output version information and exit\n"
    "\n"
    "Exit status: 0 success, 1 bad input, an unreadable file or a failed write,\n"
    "2 a bad option.\n";

struct Options {
    bool direct = false;
    bool hex = false;
    std::vector<std::string> files;
};

// Where the current line came from, for messages.
struct Place {
    const char *file;
    unsigned long line;
};

[[noreturn]] void WriteFailed() {
    std::fprintf(stderr, "dctref: write error: %s\n", std::strerror(errno));
    std::exit(1);
}

void Put(const char *text, std::size_t length) {
    if (std::fwrite(text, 1, length, stdout) != length) WriteFailed();
}

// One coefficient as text. NaN is written "nan" whatever its sign and
// payload, which nothing promises.
std::size_t Format(const double value, const bool hex, char *out, std::size_t size) {
    if (std::isnan(value)) return static_cast<std::size_t>(std::snprintf(out, size, "nan"));
    if (hex) return static_cast<std::size_t>(std::snprintf(out, size, "%a", value));
    // Shortest round trip, "C" locale, like printf's %f or %e, whichever is shorter.
    const std::to_chars_result result = std::to_chars(out, out + size, value);
    return static_cast<std::size_t>(result.ptr - out);
}

// Parses one sample. Returns nullptr on success, else what was wrong.
const char *ParseSample(const std::string &token, double &value) {
    errno = 0;
    char *end = nullptr;
    value = std::strtod(token.c_str(), &end);
    if (end == token.c_str() || *end != '\0') return "not a number";
    // strtod says ERANGE both for overflow (value +-HUGE_VAL) and for
    // underflow (value the correctly rounded subnormal or zero, which is kept).
    if (errno == ERANGE && std::isinf(value)) return "beyond the largest double";
    return nullptr;
}

// Transforms one line's table and writes its line; false (with a message) on
// bad input or a failed transform, writing nothing for the table.
bool TransformLine(const std::string &line, const Place &place, const Options &options,
                   std::vector<double> &samples, std::vector<double> &coefficients) {
    samples.clear();
    std::size_t at = 0;
    const std::size_t end = std::min(line.find('#'), line.size());
    while (true) {
        while (at < end && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= end) break;
        std::size_t stop = at;
        while (stop < end && line[stop] != ' ' && line[stop] != '\t') ++stop;
        const std::string token = line.substr(at, stop - at);
        double value = 0.0;
        if (const char *problem = ParseSample(token, value)) {
            std::fprintf(stderr, "dctref: %s:%lu:%zu: %s: '%s'\n", place.file, place.line, at + 1,
                         problem, token.c_str());
            return false;
        }
        if (samples.size() >= static_cast<std::size_t>(INT32_MAX)) {
            std::fprintf(stderr, "dctref: %s:%lu:%zu: more than %d samples in one table\n",
                         place.file, place.line, at + 1, INT32_MAX);
            return false;
        }
        samples.push_back(value);
        at = stop;
    }
    if (samples.empty()) return true;  // a blank or comment-only line

    const auto count = static_cast<std::int32_t>(samples.size());
    coefficients.resize(samples.size());
    const int status = options.direct ? DCT_II_into(count, samples.data(), coefficients.data())
                                      : DCT_II_exact(count, samples.data(), coefficients.data());
    if (status != DCT_II_OK) {
        const char *why = status == DCT_II_ERROR_MEMORY      ? "out of memory"
                          : status == DCT_II_ERROR_UNDECIDED ? "no correctly rounded value found"
                                                             : "unexpected status";
        std::fprintf(stderr, "dctref: %s:%lu: the transform failed: %s\n", place.file, place.line,
                     why);
        return false;
    }
    char text[64];
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        if (k > 0) Put(" ", 1);
        Put(text, Format(coefficients[k], options.hex, text, sizeof text));
    }
    Put("\n", 1);
    return true;
}

// Reads one input to its end, line by line; false at the first error.
bool TransformStream(std::FILE *in, const char *name, const Options &options,
                     std::vector<double> &samples, std::vector<double> &coefficients) {
    std::string line;
    Place place{name, 0};
    int c;
    while (true) {
        line.clear();
        while ((c = std::getc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        if (c == EOF && std::ferror(in)) {
            std::fprintf(stderr, "dctref: %s: %s\n", name, std::strerror(errno));
            return false;
        }
        if (c == EOF && line.empty()) return true;
        ++place.line;
        if (!TransformLine(line, place, options, samples, coefficients)) return false;
        if (c == EOF) return true;
    }
}

int Run(const Options &options) {
    std::vector<double> samples, coefficients;
    std::vector<std::string> files = options.files;
    if (files.empty()) files.push_back("-");
    for (const std::string &file : files) {
        bool ok;
        if (file == "-") {
            ok = TransformStream(stdin, "(standard input)", options, samples, coefficients);
        } else {
            std::FILE *in = std::fopen(file.c_str(), "r");
            if (in == nullptr) {
                std::fprintf(stderr, "dctref: %s: %s\n", file.c_str(), std::strerror(errno));
                ok = false;
            } else {
                ok = TransformStream(in, file.c_str(), options, samples, coefficients);
                std::fclose(in);
            }
        }
        if (!ok) {
            if (std::fflush(stdout) != 0) WriteFailed();
            return 1;
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) WriteFailed();
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    Options options;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options_done || argument == "-" || argument.rfind('-', 0) != 0) {
            options.files.push_back(argument);
        } else if (argument == "--") {
            options_done = true;
        } else if (argument == "--direct") {
            options.direct = true;
        } else if (argument == "--hex") {
            options.hex = true;
        } else if (argument == "--help") {
            Put(kUsage, sizeof kUsage - 1);
            if (std::fflush(stdout) != 0) WriteFailed();
            return 0;
        } else if (argument == "--version") {
            std::printf(
                "dctref (DCT-II) %d.%d.%d\n"
                "Copyright (c) 2026 The DCT-II authors. Licence MIT.\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n",
                DCT_II_VERSION_MAJOR, DCT_II_VERSION_MINOR, DCT_II_VERSION_PATCH);
            if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) WriteFailed();
            return 0;
        } else {
            std::fprintf(stderr, "dctref: unrecognized option '%s'\n%s", argument.c_str(), kUsage);
            return 2;
        }
    }
    return Run(options);
}
