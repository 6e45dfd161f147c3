// SPDX-License-Identifier: MIT
// Runs a program with its standard output sent to a chosen destination and
// collects what it wrote and how it ended. GoogleTest's death tests cover the
// routine's own exits; this runner is for what they cannot set up: a terminal,
// a full device, a closed descriptor, a terminal that has hung up, a pipe whose
// reader has gone.
#ifndef DCT_II_TESTS_PROGRAM_RUNNER_H
#define DCT_II_TESTS_PROGRAM_RUNNER_H

#include <iosfwd>
#include <string>
#include <vector>

namespace dct_ii_test {

// Where the child's standard output goes. The first three differ in how the C
// library buffers the stream: fully for a pipe or a file, by line for a terminal.
// The others make writing fail in different ways.
enum class Stdout {
    kPipe,
    kRegularFile,
    kTerminal,
    kDevFull,           // every write fails with ENOSPC, seen at the final flush
    kClosed,            // file descriptor 1 is not open at all
    kHungUpTerminal,    // every write fails with EIO, each line as it is written
    kPipeWithNoReader,  // every write fails with EPIPE, after SIGPIPE is raised
};

std::ostream &operator<<(std::ostream &os, Stdout destination);

// How the child treats SIGPIPE; the disposition is kept across exec.
enum class Sigpipe { kDefault, kIgnored };

struct ChildOutcome {
    std::string out;  // what reached standard output (empty where it cannot be read)
    std::string err;  // what reached standard error
    bool exited = false;
    int exit_status = -1;  // when exited
    int signal = 0;        // when killed by a signal
};

std::ostream &operator<<(std::ostream &os, const ChildOutcome &outcome);

// Runs the executable at `path` with the given arguments (argv[0] is the path;
// in a cross build the target's emulator runs it, see tests/CMakeLists.txt),
// in this process's environment with the NAME=value entries of `environment`
// added or replacing those of the same name, and with `input`, when given, as
// its standard input (otherwise it inherits this process's).
ChildOutcome RunProgram(const std::string &path, const std::vector<std::string> &arguments,
                        Stdout destination, Sigpipe sigpipe = Sigpipe::kDefault,
                        const std::vector<std::string> &environment = {},
                        const std::string *input = nullptr);

// Whether RunProgram starts programs through an emulator (a cross build).
bool RunsThroughEmulator();

// Runs a program of the build machine (localedef, say) the same way, never
// through the emulator.
ChildOutcome RunHostProgram(const std::string &path, const std::vector<std::string> &arguments,
                            Stdout destination, const std::vector<std::string> &environment = {});

}  // namespace dct_ii_test

#endif  // DCT_II_TESTS_PROGRAM_RUNNER_H
