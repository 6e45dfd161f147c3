// SPDX-License-Identifier: MIT
// What a release says about itself, held against the facts it must agree
// with: the version header, the manual pages and the Debian changelog against
// the build's version; the manual pages' examples against the programs' real
// output; the Debian symbols file against the changelog entry that introduced
// each routine; the development package's dependencies; and the pkg-config
// module, installed into a fresh prefix, against the files it must point to.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DCT-II.h"
#include "program_runner.h"
#include "test_support.h"

namespace dct_ii_test {
namespace {

namespace fs = std::filesystem;

const std::string kSource = DCT_II_SOURCE_DIR;
const std::string kVersion = DCT_II_PROJECT_VERSION;

struct Version {
    int major = -1, minor = -1, patch = -1;
};

Version Parse(const std::string &text) {
    Version v;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d.%d.%d%c", &v.major, &v.minor, &v.patch, &end) != 3) {
        return {};
    }
    return v;
}

// The header's macros against project(VERSION), used the ways a caller uses
// them: each part on its own, and the one number inside larger expressions,
// where a missing parenthesis or a wrong weight shows.
TEST(VersionTest, TheHeaderGivesTheProjectVersion) {
    const Version v = Parse(kVersion);
    ASSERT_GE(v.major, 0) << "project(VERSION) is not MAJOR.MINOR.PATCH: " << kVersion;
    EXPECT_EQ(DCT_II_VERSION_MAJOR, v.major);
    EXPECT_EQ(DCT_II_VERSION_MINOR, v.minor);
    EXPECT_EQ(DCT_II_VERSION_PATCH, v.patch);
    EXPECT_EQ(DCT_II_VERSION, v.major * 10000 + v.minor * 100 + v.patch);
    EXPECT_EQ(DCT_II_VERSION / 10000, v.major);
    EXPECT_EQ(DCT_II_VERSION / 100 % 100, v.minor);
    EXPECT_EQ(DCT_II_VERSION % 100, v.patch);
}

// The Debian changelog's entries, newest first: the version of each and its text.
struct ChangelogEntry {
    std::string package, version, text;
};

std::vector<ChangelogEntry> Changelog() {
    std::vector<ChangelogEntry> entries;
    const std::regex heading(R"(^(\S+) \(([^)]+)\) [^;]+; urgency=\S+$)");
    for (const std::string &line : Lines(ReadText(kSource + "/debian/changelog"))) {
        std::smatch m;
        if (std::regex_match(line, m, heading)) {
            entries.push_back({m[1], m[2], ""});
        } else if (!entries.empty()) {
            entries.back().text += line + "\n";
        }
    }
    return entries;
}

TEST(DebianTest, TheChangelogIsAtTheProjectVersion) {
    const std::vector<ChangelogEntry> entries = Changelog();
    ASSERT_FALSE(entries.empty()) << "no entry in debian/changelog";
    EXPECT_EQ(entries.front().package, "dct-ii");
    EXPECT_EQ(entries.front().version, kVersion);
}

// Each symbol's minimum version in debian/libdct-ii1.symbols is the release
// that brought the routine in, the oldest changelog entry that names it: a
// program built against a newer minimum than needed refuses older libraries
// for nothing, one built against an older minimum can meet a library without
// the routine. The file's package and library are those of the SONAME.
TEST(DebianTest, EachSymbolsMinimumVersionIsTheReleaseThatIntroducedIt) {
    const std::vector<std::string> lines = Lines(ReadText(kSource + "/debian/libdct-ii1.symbols"));
    ASSERT_FALSE(lines.empty()) << "debian/libdct-ii1.symbols is empty";
    const std::string major = std::to_string(DCT_II_VERSION_MAJOR);
    EXPECT_EQ(lines[0], "libdct_ii.so." + major + " libdct-ii" + major + " #MINVER#");

    const std::vector<ChangelogEntry> entries = Changelog();
    const std::regex symbol_line(R"(^ (\w+)@Base (\S+)$)");
    std::vector<std::string> symbols;
    for (const std::string &line : lines) {
        std::smatch m;
        if (!std::regex_match(line, m, symbol_line)) continue;
        const std::string symbol = m[1], minimum = m[2];
        symbols.push_back(symbol);
        std::string introduced;
        for (const ChangelogEntry &entry : entries) {
            if (entry.text.find(symbol + "()") != std::string::npos) introduced = entry.version;
        }
        EXPECT_EQ(minimum, introduced)
            << symbol << "(): the changelog names it first in " << introduced;
    }
    // Every routine DCT-II.h exports, each once.
    std::vector<std::string> declared;
    const std::regex declaration(R"(^DCT_II_API [^(]*\b(\w+)\()");
    for (const std::string &line : Lines(ReadText(kSource + "/DCT-II.h"))) {
        std::smatch m;
        if (std::regex_search(line, m, declaration)) declared.push_back(m[1]);
    }
    std::sort(declared.begin(), declared.end());
    EXPECT_FALSE(declared.empty()) << "no DCT_II_API declaration in DCT-II.h";
    EXPECT_EQ(symbols, declared);
}

// debian/control as stanzas of fields, continuation lines joined.
std::vector<std::map<std::string, std::string>> ControlStanzas() {
    std::vector<std::map<std::string, std::string>> stanzas(1);
    std::string field;
    for (const std::string &line : Lines(ReadText(kSource + "/debian/control"))) {
        if (line.empty()) {
            if (!stanzas.back().empty()) stanzas.emplace_back();
        } else if (line[0] == ' ' || line[0] == '\t') {
            stanzas.back()[field] += "\n" + line;
        } else {
            const std::size_t colon = line.find(':');
            field = line.substr(0, colon);
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            stanzas.back()[field] = value == std::string::npos ? "" : line.substr(value);
        }
    }
    if (stanzas.back().empty()) stanzas.pop_back();
    return stanzas;
}

std::vector<std::string> Relations(const std::string &field) {
    std::vector<std::string> relations;
    std::istringstream in(field);
    for (std::string item; std::getline(in, item, ',');) {
        const std::size_t first = item.find_first_not_of(" \n\t");
        const std::size_t last = item.find_last_not_of(" \n\t");
        if (first != std::string::npos) relations.push_back(item.substr(first, last - first + 1));
    }
    return relations;
}

// What the development package must bring with it, and why.
struct Dependency {
    std::string relation;
    const char *why;
};

TEST(DebianTest, TheDevelopmentPackageDependsOnWhatItsFilesNeed) {
    const std::string library = "libdct-ii" + std::to_string(DCT_II_VERSION_MAJOR);
    const Dependency needed[] = {
        {library + " (= ${binary:Version})",
         "libdct_ii.so is a link to the library package's file, of the same build"},
        {"libmpfr-dev",
         "the static library and pkg-config --static need -lmpfr and -lgmp "
         "(libmpfr-dev brings libgmp-dev)"},
    };
    bool found = false;
    for (const auto &stanza : ControlStanzas()) {
        if (stanza.count("Package") == 0 || stanza.at("Package") != "libdct-ii-dev") continue;
        found = true;
        const std::vector<std::string> depends = Relations(stanza.at("Depends"));
        for (const Dependency &d : needed) {
            EXPECT_NE(std::find(depends.begin(), depends.end(), d.relation), depends.end())
                << "libdct-ii-dev does not depend on " << d.relation << ": " << d.why;
        }
    }
    EXPECT_TRUE(found) << "debian/control has no libdct-ii-dev";
}

// The library's files of a shared build, by the SONAME rule: the runtime
// package holds the SONAME's link and the real file, the development package
// the link that -ldct_ii follows and the static library. Each of those files
// must be matched by exactly the right package's install file, its patterns
// read as dh_install reads them (shell globs, a folder taking everything
// under it).
TEST(DebianTest, EachLibraryFileIsInstalledByItsOwnPackage) {
    const std::string major = std::to_string(DCT_II_VERSION_MAJOR);
    const std::string runtime = "libdct-ii" + major;
    const std::string lib = "usr/lib/x86_64-linux-gnu/";
    const std::map<std::string, std::string> owner = {
        {lib + "libdct_ii.so." + major, runtime},
        {lib + "libdct_ii.so." + kVersion, runtime},
        {lib + "libdct_ii.so", "libdct-ii-dev"},
        {lib + "libdct_ii.a", "libdct-ii-dev"},
    };
    for (const auto &[file, expected] : owner) {
        std::vector<std::string> packages;
        for (const std::string &package :
             {std::string("dct-ii"), runtime, std::string("libdct-ii-dev")}) {
            for (std::string pattern :
                 Lines(ReadText(kSource + "/debian/" + package + ".install"))) {
                const std::string arch = "${DEB_HOST_MULTIARCH}";
                if (const std::size_t at = pattern.find(arch); at != std::string::npos) {
                    pattern.replace(at, arch.size(), "x86_64-linux-gnu");
                }
                const bool folder = !pattern.empty() && pattern.back() == '/';
                const bool matched =
                    folder ? file.compare(0, pattern.size(), pattern) == 0
                           : fnmatch(pattern.c_str(), file.c_str(), FNM_PATHNAME) == 0;
                if (matched) packages.push_back(package);
            }
        }
        EXPECT_EQ(packages, std::vector<std::string>{expected}) << file;
    }
}

// debian/copyright gives the licence of LICENSE, the one every source's SPDX
// line names, with LICENSE's copyright line and text.
TEST(DebianTest, TheCopyrightFileGivesTheLicenceFile) {
    const std::vector<std::string> licence = Lines(ReadText(kSource + "/LICENSE"));
    ASSERT_GE(licence.size(), 4u);
    EXPECT_EQ(licence[0], "MIT License");
    const std::string prefix = "Copyright (c) ";
    ASSERT_EQ(licence[2].compare(0, prefix.size(), prefix), 0) << licence[2];
    std::vector<std::string> licence_text(licence.begin() + 4, licence.end());
    const std::string spdx = "SPDX-License-Identifier: MIT";
    for (const char *source : {"/DCT-II.cpp", "/DCT-II.h", "/dctref.cpp", "/CMakeLists.txt"}) {
        EXPECT_NE(ReadText(kSource + source).find(spdx), std::string::npos) << source;
    }

    const std::vector<std::string> lines = Lines(ReadText(kSource + "/debian/copyright"));
    const auto files = std::find(lines.begin(), lines.end(), "Files: *");
    ASSERT_NE(files, lines.end()) << "debian/copyright has no Files: * paragraph";
    ASSERT_GE(lines.end() - files, 3);
    EXPECT_EQ(files[1], "Copyright: " + licence[2].substr(prefix.size()));
    EXPECT_EQ(files[2], "License: MIT");
    const auto text = std::find(files + 3, lines.end(), "License: MIT");
    ASSERT_NE(text, lines.end()) << "debian/copyright has no stand-alone MIT licence paragraph";
    std::vector<std::string> unfolded;  // " ." is an empty line, " x" the line x
    for (auto line = text + 1; line != lines.end() && !line->empty() && (*line)[0] == ' '; ++line) {
        unfolded.push_back(*line == " ." ? "" : line->substr(1));
    }
    EXPECT_EQ(unfolded, licence_text);
}

// dpkg-source's rule: a native package's version has no Debian revision, a
// non-native one has (1.2.0 against 1.2.0-1).
TEST(DebianTest, TheSourceFormatAgreesWithTheVersion) {
    const std::vector<std::string> format = Lines(ReadText(kSource + "/debian/source/format"));
    const std::vector<ChangelogEntry> entries = Changelog();
    ASSERT_FALSE(entries.empty());
    const bool revision = entries.front().version.find('-') != std::string::npos;
    EXPECT_EQ(format, std::vector<std::string>{revision ? "3.0 (quilt)" : "3.0 (native)"})
        << "version " << entries.front().version;
}

// The manual pages: the version in the title line, and each example's
// commands run for real, their output the page's.
struct ManPage {
    const char *file;
    const char *title;
};

void PrintTo(const ManPage &page, std::ostream *os) { *os << page.file; }

class ManPagesTest : public ::testing::TestWithParam<ManPage> {};

// The page's roff text as a reader sees it, for the escapes the examples use;
// any other escape fails rather than being compared wrongly.
std::string Unescaped(const std::string &roff) {
    std::string text;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        if (roff[i] != '\\') {
            text += roff[i];
        } else if (roff.compare(i, 2, "\\-") == 0) {
            text += '-', ++i;
        } else if (roff.compare(i, 2, "\\e") == 0) {
            text += '\\', ++i;
        } else if (roff.compare(i, 4, "\\(aq") == 0) {
            text += '\'', i += 3;
        } else {
            ADD_FAILURE() << "an escape this test does not read: " << roff.substr(i, 4);
            return text;
        }
    }
    return text;
}

TEST_P(ManPagesTest, TheTitleLineGivesTheProjectVersion) {
    const std::string page = ReadText(kSource + "/doc/" + GetParam().file);
    ASSERT_FALSE(page.empty()) << GetParam().file;
    const std::regex title(R"re(^\.TH (\S+) (\d+) \S+ "([^"]*)" "[^"]*"$)re");
    std::smatch m;
    const std::vector<std::string> lines = Lines(page);
    const auto th = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
        return line.rfind(".TH ", 0) == 0;
    });
    ASSERT_NE(th, lines.end()) << "no .TH line";
    ASSERT_TRUE(std::regex_match(*th, m, title)) << *th;
    EXPECT_EQ(m[1], GetParam().title);
    EXPECT_EQ(m[2], "1");
    EXPECT_EQ(m[3], "DCT-II " + kVersion);
}

// A command of an example: `PROGRAM ARGS...` or `echo "TEXT" | PROGRAM ARGS...`.
struct Command {
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    bool has_input = false;
};

bool ParseCommand(std::string line, Command &command) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex(R"re(^echo "([^"\\$`]*)" \| (.*)$)re"))) {
        command.input = std::string(m[1]) + "\n";
        command.has_input = true;
        line = m[2];
    } else if (std::regex_match(line, m, std::regex(R"re(^printf '([^'%]*)' \| (.*)$)re"))) {
        // printf's own escapes: \n, \r, \t and \\; any other is not read.
        const std::string format = m[1];
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] != '\\') {
                command.input += format[i];
                continue;
            }
            if (++i == format.size()) return false;
            const char escape = format[i];
            if (escape == 'n') {
                command.input += '\n';
            } else if (escape == 'r') {
                command.input += '\r';
            } else if (escape == 't') {
                command.input += '\t';
            } else if (escape == '\\') {
                command.input += '\\';
            } else {
                return false;
            }
        }
        command.has_input = true;
        line = m[2];
    }
    std::istringstream words(line);
    if (!(words >> command.program)) return false;
    for (std::string word; words >> word;) {
        if (word.find_first_of("\"'|<>;&$`\\") != std::string::npos) return false;
        command.arguments.push_back(word);
    }
    return command.program == "DCT-II" || command.program == "dctref";
}

TEST_P(ManPagesTest, EachExampleGivesThePrintedOutput) {
    const std::string page = ReadText(kSource + "/doc/" + GetParam().file);
    const std::size_t section = page.find("\n.SH EXAMPLES\n");
    ASSERT_NE(section, std::string::npos) << "no EXAMPLES section";
    const std::size_t end = page.find("\n.SH ", section + 1);
    std::vector<std::pair<std::string, std::string>> examples;  // command, output
    bool in_display = false;
    for (const std::string &line : Lines(page.substr(section, end - section))) {
        if (line == ".nf" || line == ".fi") {
            in_display = line == ".nf";
        } else if (in_display && line.rfind("$ ", 0) == 0) {
            examples.emplace_back(Unescaped(line.substr(2)), "");
        } else if (in_display && !examples.empty()) {
            examples.back().second += Unescaped(line) + "\n";
        }
    }
    ASSERT_FALSE(examples.empty()) << "no example command";
    for (const auto &[line, expected] : examples) {
        Command command;
        ASSERT_TRUE(ParseCommand(line, command)) << "an example this test cannot run: " << line;
        const std::string program =
            command.program == "dctref" ? DCT_II_DCTREF_PROGRAM : DCT_II_PROGRAM;
        const ChildOutcome outcome =
            RunProgram(program, command.arguments, Stdout::kPipe, Sigpipe::kDefault, {},
                       command.has_input ? &command.input : nullptr);
        EXPECT_EQ(outcome.exit_status, 0) << line << ": " << outcome;
        EXPECT_EQ(outcome.out, expected) << line;
        EXPECT_EQ(outcome.err, "") << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPagesTest,
                         ::testing::Values(ManPage{"DCT-II.1", "DCT-II"},
                                           ManPage{"dctref.1", "DCTREF"}));

// A pkg-config file's variables and fields, ${...} expanded, pcfiledir its folder.
std::map<std::string, std::string> PkgConfig(const fs::path &file) {
    std::map<std::string, std::string> values{{"pcfiledir", file.parent_path().string()}};
    const auto expand = [&values](std::string text) {
        const std::regex reference(R"(\$\{(\w+)\})");
        for (std::smatch m; std::regex_search(text, m, reference);) {
            text.replace(m.position(0), m.length(0), values[m[1]]);
        }
        return text;
    };
    const std::regex assignment(R"(^(\w+)=(.*)$)"), field(R"(^([\w.]+): *(.*)$)");
    for (const std::string &line : Lines(ReadText(file.string()))) {
        std::smatch m;
        if (std::regex_match(line, m, assignment) || std::regex_match(line, m, field)) {
            values[m[1]] = expand(m[2]);
        }
    }
    return values;
}

// The development files installed into a prefix of their own, as a staging
// folder or a package build installs them: the module's prefix must be that
// prefix, and its folders must hold the headers and the library it names.
TEST(PkgConfigTest, TheInstalledModulePointsIntoItsOwnPrefix) {
    std::string pattern = TemporaryFolder() + "/dct-ii-prefix-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    const fs::path prefix = pattern;
    const ChildOutcome install = RunHostProgram(
        DCT_II_CMAKE_COMMAND,
        {"--install", DCT_II_BUILD_DIR, "--prefix", prefix.string(), "--component", "development"},
        Stdout::kPipe, {"DESTDIR="});
    EXPECT_EQ(install.exit_status, 0) << install;

    std::vector<fs::path> modules;
    for (const auto &entry : fs::recursive_directory_iterator(prefix)) {
        if (entry.path().filename() == "dct-ii.pc") modules.push_back(entry.path());
    }
    ASSERT_EQ(modules.size(), 1u) << "dct-ii.pc installed " << modules.size() << " times";
    std::map<std::string, std::string> pc = PkgConfig(modules[0]);
    EXPECT_EQ(fs::weakly_canonical(pc["prefix"]), fs::canonical(prefix)) << pc["prefix"];
    for (const char *header : {"DCT-II.h", "DCT-II-version.h"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(pc["includedir"]) / header))
            << header << " is not in includedir " << pc["includedir"];
    }
    EXPECT_TRUE(fs::is_regular_file(fs::path(pc["libdir"]) / "libdct_ii.a"))
        << "libdct_ii.a is not in libdir " << pc["libdir"];
    EXPECT_EQ(pc["Cflags"], "-I" + pc["includedir"]);
    EXPECT_EQ(pc["Libs"].rfind("-L" + pc["libdir"] + " -ldct_ii", 0), 0u) << pc["Libs"];
    EXPECT_EQ(pc["Version"], kVersion);
    EXPECT_EQ(pc["Name"], "dct-ii");
    fs::remove_all(prefix);
}

}  // namespace
}  // namespace dct_ii_test
