// SPDX-License-Identifier: MIT
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>

namespace dct_ii_test {

namespace {

// kTestEmulator: the command that runs the target's programs in a cross
// build, before the program's path; empty in a native build.
#include "test_emulator.inc"

[[noreturn]] void Fail(const char *what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void CloseIfOpen(int &fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// Appends what is available on `fd`; returns false once the writer side is gone.
// A pseudo-terminal master reports EIO instead of end of file when the last
// slave descriptor closes.
bool Drain(int fd, std::string &into) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && errno == EINTR;
}

std::string ReadWholeFile(int fd) {
    std::string content;
    if (lseek(fd, 0, SEEK_SET) != 0) Fail("lseek");
    while (Drain(fd, content)) {
    }
    return content;
}

// The destination of the child's standard output, set up in the parent.
struct StdoutSink {
    int child_fd = -1;   // becomes the child's descriptor 1 (-1: leave 1 closed)
    int parent_fd = -1;  // read by the parent while the child runs
    int file_fd = -1;    // a regular file, read by the parent after the child ends
};

// A pseudo-terminal in raw mode, so that it hands the bytes over unchanged (no
// \r added). Its master, the parent's end, is `sink.parent_fd`.
void OpenTerminal(StdoutSink &sink) {
    sink.parent_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (sink.parent_fd < 0 || grantpt(sink.parent_fd) != 0 || unlockpt(sink.parent_fd) != 0) {
        Fail("posix_openpt");
    }
    sink.child_fd = open(ptsname(sink.parent_fd), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (sink.child_fd < 0) Fail("open pty slave");
    termios mode{};
    if (tcgetattr(sink.child_fd, &mode) != 0) Fail("tcgetattr");
    cfmakeraw(&mode);
    if (tcsetattr(sink.child_fd, TCSANOW, &mode) != 0) Fail("tcsetattr");
}

StdoutSink MakeSink(Stdout destination) {
    StdoutSink sink;
    switch (destination) {
        case Stdout::kPipe:
        case Stdout::kPipeWithNoReader: {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe2");
            sink.parent_fd = fds[0];
            sink.child_fd = fds[1];
            // The reader goes before the writer starts.
            if (destination == Stdout::kPipeWithNoReader) CloseIfOpen(sink.parent_fd);
            break;
        }
        case Stdout::kRegularFile: {
            // An anonymous regular file: buffered as a file is, and nowhere
            // in the file system.
            sink.file_fd = memfd_create("dct-ii-test-stdout", MFD_CLOEXEC);
            if (sink.file_fd < 0) Fail("memfd_create");
            sink.child_fd = dup(sink.file_fd);
            break;
        }
        case Stdout::kTerminal:
            OpenTerminal(sink);
            break;
        case Stdout::kHungUpTerminal:
            // Closing the only master hangs the terminal up: from then on every
            // write to the slave fails with EIO.
            OpenTerminal(sink);
            CloseIfOpen(sink.parent_fd);
            break;
        case Stdout::kDevFull:
            sink.child_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
            if (sink.child_fd < 0) Fail("open /dev/full");
            break;
        case Stdout::kClosed:
            break;
    }
    return sink;
}

}  // namespace

std::ostream &operator<<(std::ostream &os, Stdout destination) {
    switch (destination) {
        case Stdout::kPipe:
            return os << "pipe";
        case Stdout::kRegularFile:
            return os << "regular file";
        case Stdout::kTerminal:
            return os << "terminal";
        case Stdout::kDevFull:
            return os << "/dev/full";
        case Stdout::kClosed:
            return os << "closed";
        case Stdout::kHungUpTerminal:
            return os << "hung-up terminal";
        case Stdout::kPipeWithNoReader:
            return os << "pipe with no reader";
    }
    return os << "?";
}

std::ostream &operator<<(std::ostream &os, const ChildOutcome &outcome) {
    if (outcome.exited) {
        os << "exit status " << outcome.exit_status;
    } else {
        os << "killed by signal " << outcome.signal;
    }
    return os << ", stdout \"" << outcome.out << "\", stderr \"" << outcome.err << "\"";
}

namespace {

ChildOutcome Run(const char *const *emulator, const std::string &path,
                 const std::vector<std::string> &arguments, Stdout destination, Sigpipe sigpipe,
                 const std::vector<std::string> &environment, const std::string *input) {
    // Built before the fork: the child only calls async-signal-safe functions.
    std::vector<std::string> words;
    for (const char *const *word = emulator; *word != nullptr; ++word) words.emplace_back(*word);
    words.push_back(path);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables(environment);
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string inherited(*entry);
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const std::string &added : environment) replaced |= added.rfind(name, 0) == 0;
        if (!replaced) variables.push_back(inherited);
    }
    std::vector<char *> envp;
    for (std::string &variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The input lives in an anonymous file, read from its start; nothing is
    // left in the file system.
    int input_fd = -1;
    if (input != nullptr) {
        input_fd = memfd_create("dct-ii-test-input", MFD_CLOEXEC);
        if (input_fd < 0) Fail("memfd_create");
        std::size_t written = 0;
        while (written < input->size()) {
            const ssize_t n = write(input_fd, input->data() + written, input->size() - written);
            if (n < 0 && errno != EINTR) Fail("write input");
            if (n > 0) written += static_cast<std::size_t>(n);
        }
        if (lseek(input_fd, 0, SEEK_SET) != 0) Fail("lseek input");
    }

    StdoutSink sink = MakeSink(destination);
    int err_pipe[2];
    if (pipe2(err_pipe, O_CLOEXEC) != 0) Fail("pipe2");

    const pid_t pid = fork();
    if (pid < 0) Fail("fork");
    if (pid == 0) {
        // dup2 clears close-on-exec on the new descriptors only.
        if (sink.child_fd >= 0) {
            dup2(sink.child_fd, STDOUT_FILENO);
        } else {
            close(STDOUT_FILENO);
        }
        dup2(err_pipe[1], STDERR_FILENO);
        if (input_fd >= 0) dup2(input_fd, STDIN_FILENO);
        signal(SIGPIPE, sigpipe == Sigpipe::kIgnored ? SIG_IGN : SIG_DFL);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }

    CloseIfOpen(sink.child_fd);
    CloseIfOpen(err_pipe[1]);
    CloseIfOpen(input_fd);

    ChildOutcome outcome;
    pollfd watched[2] = {{sink.parent_fd, POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string *targets[2] = {&outcome.out, &outcome.err};
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            Fail("poll");
        }
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd >= 0 && watched[i].revents != 0 &&
                !Drain(watched[i].fd, *targets[i])) {
                watched[i].fd = -1;
            }
        }
    }
    CloseIfOpen(sink.parent_fd);
    CloseIfOpen(err_pipe[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) Fail("waitpid");
    }
    outcome.exited = WIFEXITED(status);
    outcome.exit_status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;

    if (sink.file_fd >= 0) {
        outcome.out = ReadWholeFile(sink.file_fd);
        CloseIfOpen(sink.file_fd);
    }
    return outcome;
}

}  // namespace

ChildOutcome RunProgram(const std::string &path, const std::vector<std::string> &arguments,
                        Stdout destination, Sigpipe sigpipe,
                        const std::vector<std::string> &environment, const std::string *input) {
    return Run(kTestEmulator, path, arguments, destination, sigpipe, environment, input);
}

bool RunsThroughEmulator() { return kTestEmulator[0] != nullptr; }

ChildOutcome RunHostProgram(const std::string &path, const std::vector<std::string> &arguments,
                            Stdout destination, const std::vector<std::string> &environment) {
    const char *const no_emulator[] = {nullptr};
    return Run(no_emulator, path, arguments, destination, Sigpipe::kDefault, environment, nullptr);
}

}  // namespace dct_ii_test
