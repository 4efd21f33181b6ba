#include "Privilege.h"

#include "InstallCommand.h"
#include "InstallConfig.h"
#include "IoUtil.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kInitialPathSize = 1024;
constexpr std::size_t kRelayChunk = 1024;
constexpr mode_t kNoGroupOtherWrite = 0022;

// The exit status to end with after the privileged copy: its own, or the setup failure when it was
// ended by a signal or could not be waited for.
int exitStatusOf(pid_t child) {
    return waitForExit(child).value_or(kStatusSetupFailed);
}

// Moves bytes both ways until the copy's output has ended.
// The copy's output is drained while input is being forwarded: the copy may answer before it has
// read all that the application sent, and two full pipes would otherwise wait on each other.
void relay(UniqueFd toCopy, UniqueFd fromCopy) {
    std::array<char, kRelayChunk> chunk{};
    std::string_view pending; // input read but not yet taken by the copy
    std::array<char, kRelayChunk> pendingBuffer{};
    bool inputOpen = true;
    ::fcntl(toCopy.get(), F_SETFL, O_NONBLOCK);
    while (fromCopy || toCopy) {
        std::array<pollfd, 3> fds{};
        nfds_t count = 0;
        const bool readInput = inputOpen && toCopy && pending.empty();
        if (readInput) {
            fds[count++] = {STDIN_FILENO, POLLIN, 0};
        }
        if (toCopy && !pending.empty()) {
            fds[count++] = {toCopy.get(), POLLOUT, 0};
        }
        if (fromCopy) {
            fds[count++] = {fromCopy.get(), POLLIN, 0};
        }
        if (count == 0) {
            return;
        }
        if (::poll(fds.data(), count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            if (fds[i].fd == STDIN_FILENO) {
                const long got = readSome(STDIN_FILENO, pendingBuffer.data(), pendingBuffer.size());
                if (got <= 0) {
                    inputOpen = false;
                } else {
                    pending = {pendingBuffer.data(), static_cast<std::size_t>(got)};
                }
            } else if (fds[i].fd == toCopy.get()) {
                const ssize_t put = ::write(toCopy.get(), pending.data(), pending.size());
                if (put > 0) {
                    pending.remove_prefix(static_cast<std::size_t>(put));
                } else if (errno != EAGAIN && errno != EINTR) {
                    toCopy.reset(); // the copy stopped reading
                }
            } else {
                const long got = readSome(fromCopy.get(), chunk.data(), chunk.size());
                if (got <= 0) {
                    // The copy's answer is complete: it has ended, or will without more input.
                    fromCopy.reset();
                    toCopy.reset();
                } else {
                    // When the application stopped listening the copy's output is dropped, so
                    // the copy still runs to its end and its status still counts.
                    writeAll(STDOUT_FILENO, chunk.data(), static_cast<std::size_t>(got));
                }
            }
        }
        // The copy sees the end of its input once the application's request has ended.
        if (!inputOpen && pending.empty()) {
            toCopy.reset();
        }
    }
}

} // namespace

int ownExecutablePath(std::string& path) {
    std::size_t size = kInitialPathSize;
    for (int attempt = 0; attempt < 2; ++attempt) {
        path.assign(size, '\0');
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), size);
        if (length < 0) {
            return errno == ENOENT ? kStatusNoOwnPath : kStatusSetupFailed;
        }
        if (static_cast<std::size_t>(length) < size) {
            path.resize(static_cast<std::size_t>(length));
            return kStatusOk;
        }
        size = PATH_MAX + 1;
    }
    return kStatusSetupFailed;
}

bool acceptToken() {
    std::array<char, kTokenSize> token{};
    if (readFull(STDIN_FILENO, token.data(), token.size()) != token.size()) {
        return false;
    }
    std::int32_t pid = 0;
    std::uint32_t uid = 0;
    std::memcpy(&pid, token.data() + kTokenMagic.size(), sizeof pid);
    std::memcpy(&uid, token.data() + kTokenMagic.size() + sizeof pid, sizeof uid);
    return std::string_view(token.data(), kTokenMagic.size()) == kTokenMagic &&
           pid == ::getppid() && uid == ::getuid();
}

int relayToPrivilegedCopy(const std::string& ownPath) {
    Pipe input;
    Pipe output;
    Pipe execFailure; // carries errno from a child whose exec failed; closes on a successful exec
    if (!input.open() || !output.open() || !execFailure.open()) {
        return kStatusSetupFailed;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return kStatusSetupFailed;
    }
    if (child == 0) {
        if (::dup2(input.read.get(), STDIN_FILENO) >= 0 &&
            ::dup2(output.write.get(), STDOUT_FILENO) >= 0) {
            std::array<char*, 4> argv{const_cast<char*>(kEscalatePath),
                                      const_cast<char*>(ownPath.c_str()),
                                      const_cast<char*>(kSelfRepairArgument.data()), nullptr};
            std::array<char*, 1> envp{nullptr};
            ::execve(kEscalatePath, argv.data(), envp.data());
        }
        const int error = errno;
        writeAll(execFailure.write.get(), &error, sizeof error);
        ::_exit(127);
    }
    input.read.reset();
    output.write.reset();
    execFailure.write.reset();
    int error = 0;
    if (readFull(execFailure.read.get(), &error, sizeof error) != 0) {
        exitStatusOf(child);
        return kStatusSetupFailed;
    }
    relay(std::move(input.write), std::move(output.read));
    return exitStatusOf(child);
}

int selfRepair(const std::string& ownPath) {
    // Only a copy started with root's real and effective identity is the privileged copy; a
    // setuid-root executable run by a user has root's effective identity alone.
    if (::getuid() != 0 || ::geteuid() != 0) {
        return kStatusSetupFailed;
    }
    UniqueFd self(::open(ownPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!self || ::flock(self.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(self.get(), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
        return kStatusSetupFailed;
    }
    // A repair that the file system refuses (a read-only installation, say) still lets this
    // copy serve the request: the next request simply asks for the password again.
    if (st.st_uid != 0) {
        (void)::fchown(self.get(), 0, static_cast<gid_t>(-1));
    }
    // Changing the owner clears the set-user-ID bit, so the mode is set after it.
    (void)::fchmod(self.get(), ((st.st_mode & 07777) & ~kNoGroupOtherWrite) | S_ISUID);
    return kStatusOk;
}
