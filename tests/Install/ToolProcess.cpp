/*
 * Runs a program as a child process with its three standard streams on pipes, optionally as
 * another user through setpriv, and builds the request bytes it reads. runTool assembles argv,
 * opens four pipes and forks. The child, in becomeTool, rewires its streams, applies the umask and
 * open-files limit, and execs, sending any errno back through the fourth pipe. The parent closes
 * the child's ends and checks that pipe. pump then moves input and output with poll until all
 * streams close or the deadline passes, and finally the child is reaped. makeRequest joins
 * makeToken, makeRecord and the payload.
 */
#include "ToolProcess.h"

#include "IoUtil.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::string_view kTokenMagic = "VTRAUTH1";
constexpr std::size_t kTokenRandomBytes = 16;
constexpr std::size_t kChunk = 65536;
// This is the deadline offset when no time limit is set. poll then blocks without a timeout, but
// the loop still gives up once a day has passed.
constexpr std::chrono::milliseconds kNoLimit = std::chrono::hours(24);
constexpr const char* kSetpriv = "/usr/bin/setpriv";

void openPipe(Pipe& pipe) {
    if (!pipe.open()) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
}

// Appends the raw bytes of value in host byte order; an int32 holding 1 gives 01 00 00 00 on a
// little-endian host.
template <typename T> void appendBytes(std::string& bytes, T value) {
    std::array<char, sizeof value> raw{};
    std::memcpy(raw.data(), &value, sizeof value);
    bytes.append(raw.data(), raw.size());
}

// Only async-signal-safe calls: the child of a fork may not allocate.
[[noreturn]] void becomeTool(const ToolRun& run, const char* executable, char* const* argv, int in,
                             int out, int err, int failure) {
    // error holds the first failing errno. Later steps are skipped once it is set, and it is then
    // reported through failure.
    int error = 0;
    if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
        ::dup2(err, STDERR_FILENO) < 0) {
        error = errno;
    }
    // An ignored signal would stay ignored across exec; the tool starts as it would from a shell.
    ::signal(SIGPIPE, SIG_DFL);
    if (error == 0 && run.umask) {
        ::umask(*run.umask);
    }
    if (error == 0 && run.openFiles) {
        const rlimit limit{*run.openFiles, *run.openFiles};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            error = errno;
        }
    }
    if (error == 0) {
        ::execve(executable, argv, environ);
        error = errno;
    }
    (void)::write(failure, &error, sizeof error);
    ::_exit(127);
}

// Moves the input into the tool and its two output streams out of it until all three are done;
// false when the time limit ran out first.
bool pump(UniqueFd& toTool, UniqueFd& fromOut, UniqueFd& fromErr, const ToolRun& run,
          ToolOutcome& outcome) {
    const std::string_view input = run.input;
    const auto deadline = std::chrono::steady_clock::now() + run.timeLimit.value_or(kNoLimit);
    std::array<char, kChunk> chunk{};
    std::size_t written = 0;
    UniqueFd held; // the input once written, when it stays open
    const auto inputDone = [&] {
        if (run.holdInput) {
            held = std::move(toTool);
        } else {
            toTool.reset();
        }
    };
    // With no input the tool sees end of file at once, or a held pipe. Otherwise the write end
    // goes non-blocking, so a full pipe returns EAGAIN instead of stalling the output reads.
    if (input.empty()) {
        inputDone();
    } else {
        ::fcntl(toTool.get(), F_SETFL, O_NONBLOCK);
    }
    // A reset UniqueFd reads as negative, and poll ignores negative descriptors, so finished
    // streams drop out of the set.
    while (toTool.get() >= 0 || fromOut.get() >= 0 || fromErr.get() >= 0) {
        std::array<pollfd, 3> fds{
            {{toTool.get(), POLLOUT, 0}, {fromOut.get(), POLLIN, 0}, {fromErr.get(), POLLIN, 0}}};
        // ceil makes a remaining 0.4 ms count as 1 ms rather than as an expired deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // The wait is clamped because poll takes an int of milliseconds.
        const int wait =
            run.timeLimit ? static_cast<int>(std::min<long long>(left.count(), INT_MAX)) : -1;
        if (::poll(fds.data(), fds.size(), wait) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        // Any event, including an error after the tool closed its end, leads to a write attempt.
        // With SIGPIPE ignored, that attempt fails with EPIPE instead of killing the test.
        if (fds[0].revents != 0) {
            const ssize_t put =
                ::write(toTool.get(), input.data() + written, input.size() - written);
            if (put > 0) {
                written += static_cast<std::size_t>(put);
            }
            // A tool that stops reading early (a rejected request) closes its end: that is fine.
            if (written == input.size()) {
                inputDone();
            } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
                toTool.reset();
            }
        }
        const std::array<std::pair<UniqueFd*, std::string*>, 2> outputs{
            {{&fromOut, &outcome.out}, {&fromErr, &outcome.err}}};
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (fds[i + 1].revents == 0) {
                continue;
            }
            // Each wakeup reads at most kChunk bytes; a stream with more data is read again after
            // the next poll.
            const ssize_t got = ::read(outputs[i].first->get(), chunk.data(), chunk.size());
            if (got > 0) {
                outputs[i].second->append(chunk.data(), static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                outputs[i].first->reset();
            }
        }
    }
    return true;
}

} // namespace

ToolOutcome runTool(const ToolRun& run) {
    // Writing to a tool that has already ended must report an error, not end the test.
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> words;
    if (run.user) {
        // User 1000 with groups {27} gives: setpriv --reuid=1000 --regid=1000 --groups=27 --
        // <executable> <arguments>.
        words = {kSetpriv, "--reuid=" + std::to_string(*run.user),
                 "--regid=" + std::to_string(run.group.value_or(*run.user))};
        std::string groups;
        for (const gid_t group : run.groups) {
            groups += (groups.empty() ? "" : ",") + std::to_string(group);
        }
        words.push_back(groups.empty() ? "--clear-groups" : "--groups=" + groups);
        words.emplace_back("--");
        words.push_back(run.executable);
    } else {
        // argv0 applies only without a user, because setpriv is then argv[0] and the tool's path
        // follows "--".
        words.push_back(run.argv0.empty() ? run.executable : run.argv0);
    }
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    const std::string executable = run.user ? kSetpriv : run.executable;
    std::vector<char*> argv;
    // argv points into words, so words must stay unchanged until the child has exec'd.
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    Pipe in;
    Pipe out;
    Pipe err;
    Pipe failure; // carries errno from a child that could not become the tool
    openPipe(in);
    openPipe(out);
    openPipe(err);
    openPipe(failure);
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::system_error(errno, std::generic_category(), "fork");
    }
    if (child == 0) {
        becomeTool(run, executable.c_str(), argv.data(), in.read.get(), out.write.get(),
                   err.write.get(), failure.write.get());
    }
    // started runs in the parent right after fork, before any input is written.
    if (run.started) {
        run.started(child);
    }
    // Closing the parent's copies of the child's ends lets reads see end of file once the child is
    // gone. Without closing failure.write, the read below could never end.
    in.read.reset();
    out.write.reset();
    err.write.reset();
    failure.write.reset();

    ToolOutcome outcome;
    int error = 0;
    // A full int means becomeTool reported an errno; anything shorter counts as a started tool.
    const bool startFailed = ::read(failure.read.get(), &error, sizeof error) == sizeof error;
    if (!startFailed && !pump(in.write, out.read, err.read, run, outcome)) {
        outcome.timedOut = true;
        ::kill(child, SIGKILL);
    }
    int status = 0;
    // waitpid is retried after EINTR. The child is reaped even after a failed start, before the
    // throw below.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "waitpid");
        }
    }
    if (startFailed) {
        throw std::system_error(error, std::generic_category(), "cannot start " + run.executable);
    }
    if (WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

// The token is the 8 bytes of kTokenMagic, a 4-byte pid, a 4-byte uid and 16 random bytes: 32 in
// all.
std::string makeToken(pid_t pid, uid_t uid) {
    std::string token(kTokenMagic);
    appendBytes(token, static_cast<std::int32_t>(pid));
    appendBytes(token, static_cast<std::uint32_t>(uid));
    // static keeps one random_device open across calls.
    static std::random_device random;
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < kTokenRandomBytes; ++i) {
        token.push_back(static_cast<char>(byte(random)));
    }
    return token;
}

// Four 4-byte fields make the 16-byte record.
std::string makeRecord(std::int32_t op, std::uint32_t vendor, std::uint32_t product,
                       std::int32_t length) {
    std::string record;
    appendBytes(record, op);
    appendBytes(record, vendor);
    appendBytes(record, product);
    appendBytes(record, length);
    return record;
}

std::string makeRequest(std::int32_t op, std::uint32_t vendor, std::uint32_t product,
                        std::string_view payload, uid_t uid) {
    // The record's length field is the payload size narrowed to int32.
    return makeToken(::getpid(), uid) +
           makeRecord(op, vendor, product, static_cast<std::int32_t>(payload.size())) +
           std::string(payload);
}
