// Runs code or a program in a child process with its standard output sent to a
// chosen destination, and collects what it wrote and how it ended. The fatal
// paths end the process, so they can only be observed from outside it.
#ifndef DCT_II_TESTS_CHILD_PROCESS_H
#define DCT_II_TESTS_CHILD_PROCESS_H

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dct_ii_test {

// Where the child's standard output goes. The first three differ in how the C
// library buffers the stream: fully for a pipe or a file, by line for a terminal.
enum class Stdout {
    kPipe,
    kRegularFile,
    kTerminal,
    kDevFull,  // every write fails with ENOSPC
    kClosed,   // file descriptor 1 is not open at all
};

std::ostream &operator<<(std::ostream &os, Stdout destination);

struct ChildOutcome {
    std::string out;  // what reached standard output (empty for /dev/full, closed)
    std::string err;  // what reached standard error
    bool exited = false;
    int exit_status = -1;  // when exited
    int signal = 0;        // when killed by a signal
};

std::ostream &operator<<(std::ostream &os, const ChildOutcome &outcome);

// Exit status of a child whose body returned instead of ending the process.
constexpr int kBodyReturned = 125;

// Runs `body` in a forked child. If the body returns, the child ends with
// _exit(kBodyReturned), without flushing its streams. If `kill_after_ms` is
// positive, the child is sent SIGKILL after that many milliseconds.
ChildOutcome RunInChild(Stdout destination, const std::function<void()> &body,
                        int kill_after_ms = 0);

// Runs the executable at `path` with the given arguments (argv[0] is the path).
ChildOutcome RunProgram(const std::string &path, const std::vector<std::string> &arguments,
                        Stdout destination);

}  // namespace dct_ii_test

#endif  // DCT_II_TESTS_CHILD_PROCESS_H
