// SPDX-License-Identifier: MIT
// dctref: reference DCT-II coefficients, and those of the rest of the
// DCT/DST family, of the user's own tables.
//
//   dctref [--direct] [--hex] [FILE]...
//   dctref [--type=1|2|3|4] [--dst] [--norm=backward|ortho|forward] [--inverse]
//          [--hex] [FILE]...
//
// Each non-blank line of the input is one table of samples, separated by
// spaces, tabs or commas, '#' starting a comment to the end of the line. Input
// as other programs write it is read as it is: CR LF line ends, a UTF-8
// byte-order mark at the start of each input, comma-separated rows. For each
// table one line is written: its coefficients
//
//   X[k] = 2 * sum_{j=0}^{N-1} x[j] * cos(pi * k * (2j + 1) / (2N)),  k = 0 .. N-1
//
// separated by single spaces, correctly rounded (DCT_II_exact) or, with
// --direct, the bits of the direct double sum (DCT_II). --type, --dst, --norm
// and --inverse choose another transform of the family, correctly rounded by
// DCT_II_transform (its definitions are in DCT-II.h); --direct is DCT_II's
// bits, so it takes none of them. Values are written as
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
    "  or:  dctref [--type=1|2|3|4] [--dst] [--norm=backward|ortho|forward] [--inverse]\n"
    "              [--hex] [FILE]...\n"
    "Writes the unnormalised DCT-II, or with the options another DCT or DST, of\n"
    "each table of samples read from the FILEs (standard input when there are\n"
    "none, or for -): one line of coefficients for each non-blank input line of\n"
    "numbers separated by spaces, tabs or commas; '#' starts a comment. CR LF line\n"
    "ends and a UTF-8 byte-order mark are read too. Every value is correctly\n"
    "rounded, except with --direct.\n"
    "\n"
    "  --type=T    the transform's type, 1, 2 (the default), 3 or 4\n"
    "  --dst       the discrete sine transform of that type instead of the cosine one\n"
    "  --norm=NORM backward (the default: unnormalised, as FFTW), ortho (the\n"
    "              orthogonal matrix) or forward (divided by the logical size)\n"
    "  --inverse   the inverse of that transform and normalisation\n"
    "  --direct    the bits of the direct double sum (DCT_II) instead of the\n"
    "              correctly rounded coefficients (DCT_II_exact); the DCT-II only,\n"
    "              backward and forward, so with none of the options above\n"
    "  --hex       C99 hexadecimal floating point instead of the shortest decimal\n"
    "              that reads back as the same double\n"
    "  -h, --help  display this help and exit\n"
    "  --version   output version information and exit\n"
    "\n"
    "Exit status: 0 success, 1 bad input (a DCT-I of one sample too), an unreadable\n"
    "file or a failed write, 2 a bad option.\n";

// Messages about the input say what is wrong and what is accepted.
constexpr char kNumberAccepted[] =
    " (expected a decimal or hexadecimal floating-point number, inf or nan;"
    " samples are separated by spaces, tabs or commas)";
constexpr char kLargestAccepted[] =
    " (the largest is 1.7976931348623157e+308; an infinity is written inf)";
constexpr char kNoSampleBefore[] =
    "empty field: no sample before this comma (a comma stands between two samples)";
constexpr char kNoSampleAfter[] =
    "empty field: no sample after this comma (a comma stands between two samples)";
constexpr char kNul[] = "NUL byte: '\\x00' (the input must be text, ASCII or UTF-8)";

struct Options {
    bool direct = false;
    bool hex = false;
    // The transform, in DCT_II_transform's terms.
    int kind = DCT_II_COSINE;
    int type = 2;
    int norm = DCT_II_NORM_BACKWARD;
    int direction = DCT_II_FORWARD;
    std::vector<std::string> files;
};

// Whether the options name the unnormalised forward DCT-II, the one
// transform whose direct double sum (--direct) exists.
bool IsPlainDctII(const Options &options) {
    return options.kind == DCT_II_COSINE && options.type == 2 &&
           options.norm == DCT_II_NORM_BACKWARD && options.direction == DCT_II_FORWARD;
}

// Where the current line came from, for messages.
struct Place {
    std::string file;  // as shown
    unsigned long line;
};

// Text for a message, a byte that would not show as itself escaped the C way
// (\r, \t, \\, \xNN) so that the message says exactly what the input holds and
// no control byte reaches the terminal. Bytes from 0x80 on are escaped too
// unless `keep_utf8` (file names, where they are the user's own letters): in
// a sample they are what looks like a number and is not, a Unicode minus sign
// or a no-break space.
std::string Shown(const std::string &text, const bool keep_utf8 = false) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if ((byte >= 0x20 && byte < 0x7f) || (keep_utf8 && byte >= 0x80)) {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown;
}

// One message about the input, at a column counted in bytes from 1; false,
// for the caller to return.
bool Refuse(const Place &place, const std::size_t column, const std::string &what) {
    std::fprintf(stderr, "dctref: %s:%lu:%zu: %s\n", place.file.c_str(), place.line, column,
                 what.c_str());
    return false;
}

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

// Parses one sample, which holds no NUL byte. Returns an empty string on
// success, else what was wrong and what is accepted.
std::string ParseSample(const std::string &token, double &value) {
    errno = 0;
    char *end = nullptr;
    value = std::strtod(token.c_str(), &end);
    const std::string shown = "'" + Shown(token) + "'";
    if (end != token.c_str() + token.size()) return "not a number: " + shown + kNumberAccepted;
    // strtod says ERANGE both for overflow (value +-HUGE_VAL) and for
    // underflow (value the correctly rounded subnormal or zero, which is kept).
    if (errno == ERANGE && std::isinf(value)) {
        return "beyond the largest double: " + shown + kLargestAccepted;
    }
    return "";
}

bool IsBlank(const char c) { return c == ' ' || c == '\t'; }

// Reads one line's samples (the line end already taken off); false, with a
// message, at the first thing that is not one. Spaces and tabs separate
// samples, and so does one comma, with or without blanks around it; a comma
// without a sample on each side would be a missing value, and is refused.
bool ReadSamples(const std::string &line, const Place &place, std::vector<double> &samples) {
    samples.clear();
    const std::size_t end = std::min(line.find('#'), line.size());
    std::size_t at = 0;
    std::size_t comma = std::string::npos;  // the last comma, while no sample follows it
    while (true) {
        while (at < end && IsBlank(line[at])) ++at;
        if (at >= end) break;
        if (line[at] == ',') {
            if (samples.empty() || comma != std::string::npos) {
                return Refuse(place, at + 1, kNoSampleBefore);
            }
            comma = at++;
            continue;
        }
        std::size_t stop = at;
        while (stop < end && !IsBlank(line[stop]) && line[stop] != ',') ++stop;
        const std::string token = line.substr(at, stop - at);
        // strtod would stop at a NUL byte and take what comes before it for
        // the whole sample.
        if (const std::size_t nul = token.find('\0'); nul != std::string::npos) {
            return Refuse(place, at + nul + 1, kNul);
        }
        double value = 0.0;
        if (const std::string problem = ParseSample(token, value); !problem.empty()) {
            return Refuse(place, at + 1, problem);
        }
        if (samples.size() >= static_cast<std::size_t>(INT32_MAX)) {
            return Refuse(place, at + 1,
                          "more than " + std::to_string(INT32_MAX) + " samples in one table");
        }
        samples.push_back(value);
        comma = std::string::npos;
        at = stop;
    }
    if (comma != std::string::npos) {
        return Refuse(place, comma + 1, kNoSampleAfter);
    }
    if (const std::size_t nul = line.find('\0', end); nul != std::string::npos) {
        return Refuse(place, nul + 1, kNul);
    }
    return true;
}

// Transforms one line's table and writes its line; false (with a message) on
// bad input or a failed transform, writing nothing for the table.
bool TransformLine(const std::string &line, const Place &place, const Options &options,
                   std::vector<double> &samples, std::vector<double> &coefficients) {
    if (!ReadSamples(line, place, samples)) return false;
    if (samples.empty()) return true;  // a blank or comment-only line

    const auto count = static_cast<std::int32_t>(samples.size());
    coefficients.resize(samples.size());
    int status;
    if (options.direct) {
        status = DCT_II_into(count, samples.data(), coefficients.data());
    } else if (IsPlainDctII(options)) {
        status = DCT_II_exact(count, samples.data(), coefficients.data());
    } else {
        status = DCT_II_transform(options.kind, options.type, options.norm, options.direction,
                                  count, samples.data(), coefficients.data());
    }
    if (status == DCT_II_ERROR_SIZE) {
        std::fprintf(stderr,
                     "dctref: %s:%lu: one sample: a DCT-I needs at least two (its logical size "
                     "is 2(N-1))\n",
                     place.file.c_str(), place.line);
        return false;
    }
    if (status != DCT_II_OK) {
        const char *why = status == DCT_II_ERROR_MEMORY      ? "out of memory"
                          : status == DCT_II_ERROR_UNDECIDED ? "no correctly rounded value found"
                                                             : "unexpected status";
        std::fprintf(stderr, "dctref: %s:%lu: the transform failed: %s (%d)\n", place.file.c_str(),
                     place.line, why, status);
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

// Reads one input to its end, line by line; false at the first error. Line
// ends are LF or CR LF. A UTF-8 byte-order mark, which some editors and
// spreadsheets write first, is skipped at the start; columns count from the
// byte after it. A UTF-16 one means text this reader cannot read at all.
bool TransformStream(std::FILE *in, const std::string &name, const Options &options,
                     std::vector<double> &samples, std::vector<double> &coefficients) {
    std::string line;
    Place place{Shown(name, true), 0};
    int c;
    while (true) {
        line.clear();
        while ((c = std::getc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        if (c == EOF && std::ferror(in)) {
            std::fprintf(stderr, "dctref: %s: %s\n", place.file.c_str(), std::strerror(errno));
            return false;
        }
        if (c == EOF && line.empty()) return true;
        if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
        if (++place.line == 1) {
            if (line.compare(0, 3, "\xef\xbb\xbf") == 0) {
                line.erase(0, 3);
            } else if (line.compare(0, 2, "\xff\xfe") == 0 || line.compare(0, 2, "\xfe\xff") == 0) {
                return Refuse(place, 1,
                              "UTF-16 byte-order mark: '" + Shown(line.substr(0, 2)) +
                                  "' (the input must be ASCII or UTF-8, not UTF-16)");
            }
        }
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
                std::fprintf(stderr, "dctref: %s: %s\n", Shown(file, true).c_str(),
                             std::strerror(errno));
                ok = false;
            } else {
                ok = TransformStream(in, file, options, samples, coefficients);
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

// A bad option's message, then the usage, on standard error; the status for
// main to return.
int BadOption(const std::string &what) {
    std::fprintf(stderr, "dctref: %s\n%s", what.c_str(), kUsage);
    return 2;
}

// The value of --NAME=VALUE among the accepted ones (their values in
// `values`), or -1.
int OptionValue(const std::string &value, const std::vector<std::string> &accepted,
                const std::vector<int> &values) {
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        if (value == accepted[i]) return values[i];
    }
    return -1;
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
        } else if (argument.rfind("--type=", 0) == 0) {
            options.type = OptionValue(argument.substr(7), {"1", "2", "3", "4"}, {1, 2, 3, 4});
            if (options.type < 0) {
                return BadOption("invalid type '" + Shown(argument.substr(7)) +
                                 "' (expected --type=1, 2, 3 or 4)");
            }
        } else if (argument == "--dst") {
            options.kind = DCT_II_SINE;
        } else if (argument.rfind("--norm=", 0) == 0) {
            options.norm =
                OptionValue(argument.substr(7), {"backward", "ortho", "forward"},
                            {DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO, DCT_II_NORM_FORWARD});
            if (options.norm < 0) {
                return BadOption("invalid normalisation '" + Shown(argument.substr(7)) +
                                 "' (expected --norm=backward, ortho or forward)");
            }
        } else if (argument == "--inverse") {
            options.direction = DCT_II_INVERSE;
        } else if (argument == "-h" || argument == "--help") {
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
            std::fprintf(stderr, "dctref: unrecognized option '%s'\n%s", Shown(argument).c_str(),
                         kUsage);
            return 2;
        }
    }
    // --direct is DCT_II's direct sum, which exists for the DCT-II alone.
    if (options.direct && !IsPlainDctII(options)) {
        return BadOption(
            "--direct gives DCT_II's bits, the unnormalised forward DCT-II's: it takes no "
            "other --type, --dst, --norm or --inverse");
    }
    return Run(options);
}
