// SPDX-License-Identifier: MIT
// The manual pages and what the packages carry of the documentation: every
// page names itself, its section and the project's version, renders without
// a warning, points to every other page; the routines' pages declare what the
// header declares, give its status codes their values, and print in their
// examples what the routines print; the Debian packages ship every page and
// every note.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DCT-II.h"
#include "golden_references.h"
#include "program_runner.h"
#include "test_support.h"

namespace dct_ii_test {
namespace {

const std::string kSource = DCT_II_SOURCE_DIR;

// A name as roff spells it, a hyphen written \-.
std::string Roff(const std::string &text) {
    std::string roff;
    for (const char c : text) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return roff;
}

// Roff's escapes back to the characters they stand for, as far as the
// pages use them in code: \- a hyphen, \e a backslash.
std::string Plain(const std::string &roff) {
    std::string plain;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        if (roff[i] == '\\' && i + 1 < roff.size() && (roff[i + 1] == '-' || roff[i + 1] == 'e')) {
            plain += roff[++i] == '-' ? '-' : '\\';
        } else {
            plain += roff[i];
        }
    }
    return plain;
}

// The words of a macro line, quoted ones whole, without their quotes.
std::vector<std::string> MacroWords(const std::string &line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) break;
        std::size_t stop;
        if (line[at] == '"') {
            stop = line.find('"', at + 1);
            words.push_back(line.substr(at + 1, stop - at - 1));
            stop = stop == std::string::npos ? line.size() : stop + 1;
        } else {
            stop = std::min(line.find(' ', at), line.size());
            words.push_back(line.substr(at, stop - at));
        }
        at = stop;
    }
    return words;
}

// The text of a section, from the line after its .SH to the next .SH.
std::string Section(const std::string &page, const std::string &title) {
    for (const std::string &heading : {".SH " + title + "\n", ".SH \"" + title + "\"\n"}) {
        const std::size_t start = page.find(heading);
        if (start == std::string::npos) continue;
        const std::size_t body = start + heading.size();
        const std::size_t end = page.find("\n.SH ", body);
        return page.substr(body, end == std::string::npos ? std::string::npos : end + 1 - body);
    }
    return "";
}

struct Page {
    const char *file;  // in doc/
    const char *name;
    int section;
};

void PrintTo(const Page &page, std::ostream *os) { *os << page.file; }

const Page kPages[] = {
    {"DCT-II.1", "DCT-II", 1},
    {"dctref.1", "dctref", 1},
    {"DCT_II.3", "DCT_II", 3},
    {"DCT_II_into.3", "DCT_II_into", 3},
    {"DCT_II_exact.3", "DCT_II_exact", 3},
    {"DCT_II_transform.3", "DCT_II_transform", 3},
};

std::string PageText(const Page &page) { return ReadText(kSource + "/doc/" + page.file); }

// Every page in doc/ is one of the table above, so every page is checked.
TEST(ManualPagesTest, TheTableHoldsEveryPageOfDoc) {
    std::set<std::string> found, listed;
    for (const auto &entry : std::filesystem::directory_iterator(kSource + "/doc")) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, std::regex(R"(.+\.[1-9])"))) found.insert(name);
    }
    for (const Page &page : kPages) listed.insert(page.file);
    EXPECT_EQ(found, listed);
}

class ManualPageTest : public ::testing::TestWithParam<Page> {};

// .TH NAME SECTION DATE "DCT-II VERSION" ..., and a NAME line that whatis
// and apropos read as "name \- what it is".
TEST_P(ManualPageTest, TitleNamesThePageItsSectionAndTheProjectsVersion) {
    const Page &page = GetParam();
    const std::string text = PageText(page);
    ASSERT_FALSE(text.empty()) << page.file;
    EXPECT_EQ(text.rfind(".\\\" SPDX-License-Identifier: MIT\n", 0), 0u) << page.file;
    const std::size_t th = text.find("\n.TH ");
    ASSERT_NE(th, std::string::npos) << page.file;
    const std::vector<std::string> title =
        MacroWords(text.substr(th + 5, text.find('\n', th + 1) - th - 5));
    ASSERT_GE(title.size(), 4u) << page.file;
    std::string upper_title = title[0], upper_name = page.name;
    for (std::string *s : {&upper_title, &upper_name}) {
        std::transform(s->begin(), s->end(), s->begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    EXPECT_EQ(upper_title, upper_name) << page.file;
    EXPECT_EQ(title[1], std::to_string(page.section)) << page.file;
    EXPECT_EQ(title[3], "DCT-II " + std::string(DCT_II_PROJECT_VERSION)) << page.file;

    const std::string name = Section(text, "NAME");
    EXPECT_EQ(Plain(name).rfind(page.name + std::string(" - "), 0), 0u)
        << page.file << ": " << name;
}

// groff's own check, every warning on: what man would show is what was meant.
TEST_P(ManualPageTest, RendersWithoutAWarning) {
    std::string groff;
    std::istringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string folder; groff.empty() && std::getline(path, folder, ':');) {
        if (access((folder + "/groff").c_str(), X_OK) == 0) groff = folder + "/groff";
    }
    if (groff.empty()) GTEST_SKIP() << "no groff on PATH (Debian: apt-get install groff-base)";
    const std::string file = kSource + "/doc/" + GetParam().file;
    const ChildOutcome outcome =
        RunHostProgram(groff, {"-man", "-Tutf8", "-ww", "-z", file}, Stdout::kPipe);
    EXPECT_EQ(outcome.exit_status, 0) << outcome;
    EXPECT_EQ(outcome.err, "") << file;
}

TEST_P(ManualPageTest, SeeAlsoNamesEveryOtherPage) {
    const Page &page = GetParam();
    const std::string see_also = Section(PageText(page), "SEE ALSO");
    ASSERT_FALSE(see_also.empty()) << page.file << " has no SEE ALSO";
    for (const Page &other : kPages) {
        if (std::string(other.file) == page.file) continue;
        const std::string reference =
            ".BR " + Roff(other.name) + " (" + std::to_string(other.section) + ")";
        EXPECT_TRUE(see_also.find(reference + ",\n") != std::string::npos ||
                    see_also.find(reference + "\n") != std::string::npos)
            << page.file << " does not list " << reference;
    }
    EXPECT_EQ(see_also.find(".BR " + Roff(page.name) + " ("), std::string::npos)
        << page.file << " names itself";
}

INSTANTIATE_TEST_SUITE_P(Pages, ManualPageTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<Page> &info) {
                             std::string name = info.param.file;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

// The routines' pages, each with the status codes it must document.
struct RoutinePage {
    const char *file;
    const char *name;
    std::vector<std::string> statuses;
};

void PrintTo(const RoutinePage &page, std::ostream *os) { *os << page.file; }

const std::map<std::string, int> kStatusValues = {
    {"DCT_II_OK", DCT_II_OK},
    {"DCT_II_ERROR_COUNT", DCT_II_ERROR_COUNT},
    {"DCT_II_ERROR_NULL", DCT_II_ERROR_NULL},
    {"DCT_II_ERROR_OVERLAP", DCT_II_ERROR_OVERLAP},
    {"DCT_II_ERROR_MEMORY", DCT_II_ERROR_MEMORY},
    {"DCT_II_ERROR_UNDECIDED", DCT_II_ERROR_UNDECIDED},
    {"DCT_II_ERROR_ARGUMENT", DCT_II_ERROR_ARGUMENT},
    {"DCT_II_ERROR_SIZE", DCT_II_ERROR_SIZE},
};

class RoutinePageTest : public ::testing::TestWithParam<RoutinePage> {};

// The prototype in SYNOPSIS, a .BI line, is the header's declaration.
TEST_P(RoutinePageTest, SynopsisIsTheHeadersDeclaration) {
    const RoutinePage &page = GetParam();
    const std::string synopsis = Section(ReadText(kSource + "/doc/" + page.file), "SYNOPSIS");
    EXPECT_NE(synopsis.find(".B #include <DCT-II.h>\n"), std::string::npos) << synopsis;
    std::string prototype;
    for (const std::string &line : Lines(synopsis)) {
        if (line.rfind(".BI ", 0) != 0) continue;
        if (!prototype.empty()) prototype += " ";
        for (const std::string &word : MacroWords(line.substr(4))) prototype += word;
    }
    // The declaration, its continuation lines joined with one space each, as
    // the synopsis's .BI lines are.
    std::string declaration;
    bool continued = false;
    for (const std::string &line : Lines(ReadText(kSource + "/DCT-II.h"))) {
        const std::string api = "DCT_II_API ", call = std::string(page.name) + "(";
        if (continued) {
            declaration += " " + line.substr(line.find_first_not_of(' '));
        } else if (line.rfind(api, 0) == 0 && (line.find(" " + call) != std::string::npos ||
                                               line.find("*" + call) != std::string::npos)) {
            declaration = line.substr(api.size());
        } else {
            continue;
        }
        continued = declaration.back() != ';';
    }
    ASSERT_FALSE(declaration.empty()) << "DCT-II.h declares no " << page.name;
    EXPECT_EQ(Plain(prototype), declaration) << page.file;
}

// Each status is written ".BR NAME \" (VALUE)\"", with the header's value.
TEST_P(RoutinePageTest, StatusCodesHaveTheHeadersValues) {
    const RoutinePage &page = GetParam();
    const std::string text = ReadText(kSource + "/doc/" + page.file);
    const std::regex status(R"re(\n\.BR (DCT_II_[A-Z_]+) " \(([0-9]+)\)")re");
    std::vector<std::string> documented;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), status);
         match != std::sregex_iterator(); ++match) {
        const std::string name = (*match)[1];
        documented.push_back(name);
        ASSERT_EQ(kStatusValues.count(name), 1u) << page.file << ": no status " << name;
        EXPECT_EQ(std::stoi((*match)[2]), kStatusValues.at(name)) << page.file << ": " << name;
    }
    EXPECT_EQ(documented, page.statuses) << page.file;
}

// The example's program, run on this machine, prints the line the page shows
// after its command: its samples are read from the page, and the routine is
// the one the page is about.
TEST_P(RoutinePageTest, ExamplePrintsWhatThePageShows) {
    const RoutinePage &page = GetParam();
    const std::string examples =
        Plain(Section(ReadText(kSource + "/doc/" + page.file), "EXAMPLES"));
    std::smatch table;
    ASSERT_TRUE(std::regex_search(examples, table, std::regex(R"(samples\[\] = \{([^}]*)\};)")))
        << examples;
    std::vector<double> samples;
    std::istringstream values(std::regex_replace(table[1].str(), std::regex(","), " "));
    for (double value; values >> value;) samples.push_back(value);
    ASSERT_FALSE(samples.empty()) << table[1];
    const std::string command = "&& ./a.out\n";
    const std::size_t at = examples.find(command);
    ASSERT_NE(at, std::string::npos) << examples;
    const std::size_t start = at + command.size();
    const std::string shown = examples.substr(start, examples.find('\n', start) - start);

    const std::string name = page.name;
    const bool exact = name == "DCT_II_exact" || name == "DCT_II_transform";
    if (!exact && ReferenceSetInUse() == nullptr) {
        GTEST_SKIP() << "the page shows glibc's bits; this process's cos matches no glibc set";
    }
    const auto count = static_cast<std::int32_t>(samples.size());
    std::vector<double> coefficients(samples.size());
    if (name == "DCT_II_exact") {
        ASSERT_EQ(DCT_II_exact(count, samples.data(), coefficients.data()), DCT_II_OK);
    } else if (name == "DCT_II_transform") {
        // The page's example: the orthonormal DCT-III.
        ASSERT_NE(examples.find("DCT_II_transform(DCT_II_COSINE, 3, DCT_II_NORM_ORTHO, "
                                "DCT_II_FORWARD, 2,"),
                  std::string::npos)
            << "the example no longer calls what this test does";
        ASSERT_EQ(DCT_II_transform(DCT_II_COSINE, 3, DCT_II_NORM_ORTHO, DCT_II_FORWARD, count,
                                   samples.data(), coefficients.data()),
                  DCT_II_OK);
    } else if (name == "DCT_II_into") {
        ASSERT_EQ(DCT_II_into(count, samples.data(), coefficients.data()), DCT_II_OK);
    } else {
        coefficients = Transform(samples);
    }
    // As the examples print them: "%.17g", separated by spaces.
    std::string printed;
    for (const double c : coefficients) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", c);
        printed += (printed.empty() ? "" : " ") + std::string(text);
    }
    EXPECT_NE(examples.find("printf(\"%.17g %.17g\\n\", coefficients[0], coefficients[1]);"),
              std::string::npos)
        << "the example no longer prints as this test does";
    EXPECT_EQ(shown, printed) << page.file;
}

INSTANTIATE_TEST_SUITE_P(
    Routines, RoutinePageTest,
    ::testing::Values(RoutinePage{"DCT_II.3", "DCT_II", {}},
                      RoutinePage{"DCT_II_into.3",
                                  "DCT_II_into",
                                  {"DCT_II_OK", "DCT_II_ERROR_COUNT", "DCT_II_ERROR_NULL",
                                   "DCT_II_ERROR_OVERLAP"}},
                      RoutinePage{"DCT_II_exact.3",
                                  "DCT_II_exact",
                                  {"DCT_II_OK", "DCT_II_ERROR_COUNT", "DCT_II_ERROR_NULL",
                                   "DCT_II_ERROR_OVERLAP", "DCT_II_ERROR_MEMORY",
                                   "DCT_II_ERROR_UNDECIDED"}},
                      RoutinePage{"DCT_II_transform.3",
                                  "DCT_II_transform",
                                  {"DCT_II_OK", "DCT_II_ERROR_ARGUMENT", "DCT_II_ERROR_COUNT",
                                   "DCT_II_ERROR_NULL", "DCT_II_ERROR_OVERLAP",
                                   "DCT_II_ERROR_MEMORY", "DCT_II_ERROR_SIZE"}}),
    [](const ::testing::TestParamInfo<RoutinePage> &info) { return std::string(info.param.name); });

// The Debian packages: the programs' pages in dct-ii, the routines' in
// libdct-ii-dev with the README and every note of doc/. (The files the
// install rules put in place are checked by the installed_manual_pages test.)
TEST(PackagesTest, EveryPageAndNoteIsShipped) {
    const std::vector<std::string> programs = Lines(ReadText(kSource + "/debian/dct-ii.install"));
    const std::vector<std::string> development =
        Lines(ReadText(kSource + "/debian/libdct-ii-dev.install"));
    ASSERT_FALSE(programs.empty());
    ASSERT_FALSE(development.empty());
    const auto lists = [](const std::vector<std::string> &lines, const std::string &file) {
        return std::find(lines.begin(), lines.end(), file) != lines.end();
    };
    for (const Page &page : kPages) {
        const std::string installed =
            "usr/share/man/man" + std::to_string(page.section) + "/" + page.file + ".gz";
        EXPECT_TRUE(lists(page.section == 1 ? programs : development, installed))
            << installed << " is in no package";
        EXPECT_FALSE(lists(page.section == 1 ? development : programs, installed))
            << installed << " is in the other package";
    }

    std::set<std::string> notes = {"README.md"};
    for (const auto &entry : std::filesystem::directory_iterator(kSource + "/doc")) {
        if (entry.path().extension() == ".md")
            notes.insert("doc/" + entry.path().filename().string());
    }
    const std::vector<std::string> docs = Lines(ReadText(kSource + "/debian/libdct-ii-dev.docs"));
    EXPECT_EQ(std::set<std::string>(docs.begin(), docs.end()), notes);
    EXPECT_EQ(docs.size(), notes.size()) << "a note listed twice";
}

// The Debian build leaves the suite out, and so needs no GoogleTest, under
// DEB_BUILD_OPTIONS=nocheck and under the nocheck build profile (which the
// control file's <!nocheck> dependencies follow), and builds it otherwise;
// the Python module goes where its package's install file takes it from.
TEST(PackagesTest, RulesFollowNocheckAndInstallThePythonModuleWhereItsPackageLooks) {
    const std::string make = "/usr/bin/make";
    if (access(make.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << make;
    // Run from the package build's make (dh_auto_test), the child would take
    // its flags and say which folders it enters.
    const auto quiet = [](std::vector<std::string> environment) {
        for (const char *inherited : {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="})
            environment.emplace_back(inherited);
        return environment;
    };
    const auto variable = [&](const std::string &name,
                              const std::vector<std::string> &environment) {
        const ChildOutcome run =
            RunHostProgram(make,
                           {"-s", "--no-print-directory", "-f", kSource + "/debian/rules", "--eval",
                            "print-%: ; @echo '$($*)'", "print-" + name},
                           Stdout::kPipe, quiet(environment));
        EXPECT_TRUE(run.exited && run.exit_status == 0) << run;
        return run.out;
    };
    const std::string off = "-DBUILD_TESTING=OFF\n";
    EXPECT_EQ(variable("DCT_II_TESTING", {"DEB_BUILD_OPTIONS=nocheck", "DEB_BUILD_PROFILES="}),
              off);
    EXPECT_EQ(
        variable("DCT_II_TESTING", {"DEB_BUILD_OPTIONS=parallel=2 nocheck", "DEB_BUILD_PROFILES="}),
        off);
    EXPECT_EQ(variable("DCT_II_TESTING", {"DEB_BUILD_OPTIONS=", "DEB_BUILD_PROFILES=nocheck"}),
              off);
    EXPECT_EQ(variable("DCT_II_TESTING", {"DEB_BUILD_OPTIONS=parallel=2", "DEB_BUILD_PROFILES="}),
              "\n");

    const std::string rules = ReadText(kSource + "/debian/rules");
    std::smatch folder;
    ASSERT_TRUE(std::regex_search(rules, folder, std::regex("-DDCT_II_PYTHON_INSTALL_DIR=(\\S+)")));
    const std::vector<std::string> installed =
        Lines(ReadText(kSource + "/debian/python3-dctref.install"));
    ASSERT_EQ(installed.size(), 1U);
    EXPECT_EQ(installed[0].rfind("usr/" + folder[1].str() + "/dctref.", 0), 0U)
        << installed[0] << " is not in usr/" << folder[1].str();
}

}  // namespace
}  // namespace dct_ii_test
