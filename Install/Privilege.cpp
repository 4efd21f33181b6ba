#include "Privilege.h"

#include "Caller.h"
#include "InstallConfig.h"
#include "IoUtil.h"
#include "RequestLock.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kInitialPathSize = 1024;
constexpr std::size_t kRelayChunk = 1024;
constexpr mode_t kGroupOtherWrite = 0022;
// Set-user-ID root, run by root and the administrators' group only.
constexpr mode_t kRepairedMode = 04750;
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The exit status to end with after the privileged copy: its own, or the setup failure when it was
// ended by a signal or could not be waited for.
int exitStatusOf(pid_t child) {
    return waitForExit(child).value_or(kStatusSetupFailed);
}

// Moves bytes both ways until the copy's output has ended, starting with `first`, the part of the
// request already read here. The copy's output is drained while input is being forwarded: the copy
// may answer before it has read all that the application sent, and two full pipes would otherwise
// wait on each other.
void relay(UniqueFd toCopy, UniqueFd fromCopy, const InstallCommand& first) {
    std::array<char, kRelayChunk> chunk{};
    std::array<char, kRelayChunk> pendingBuffer{};
    static_assert(sizeof first <= kRelayChunk);
    std::memcpy(pendingBuffer.data(), &first, sizeof first);
    std::string_view pending(pendingBuffer.data(), sizeof first); // not yet taken by the copy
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

// A directory on the way to the executable: root's own, and no one else may change its entries
// (a sticky directory lets no one else rename or delete the root-owned entry that is followed).
bool isTrustedDirectory(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == 0 &&
           ((st.st_mode & kGroupOtherWrite) == 0 || (st.st_mode & S_ISVTX) != 0);
}

// Opens the running executable, with `flags`, when it is a file that only root can have put where
// it is: a plain file of root's own with one link, at `ownPath`, reached from the root directory
// through trusted directories without a symbolic link. The checks and the answer work on the
// running file itself (/proc/self/exe), never on a path resolved again, so a directory swapped
// meanwhile can only make the check fail.
UniqueFd openTrustedExecutable(const std::string& ownPath, int flags) {
    UniqueFd self(::open("/proc/self/exe", flags | O_CLOEXEC));
    struct stat selfStat {};
    if (!self || ::fstat(self.get(), &selfStat) != 0 || !S_ISREG(selfStat.st_mode) ||
        selfStat.st_uid != 0 || selfStat.st_nlink != 1 || !ownPath.starts_with('/')) {
        return {};
    }
    UniqueFd dir(::open("/", kDirFlags));
    std::string_view rest = std::string_view(ownPath).substr(1);
    for (;;) {
        struct stat dirStat {};
        if (!dir || ::fstat(dir.get(), &dirStat) != 0 || !isTrustedDirectory(dirStat)) {
            return {};
        }
        const std::size_t slash = rest.find('/');
        const std::string component(rest.substr(0, slash));
        if (component.empty() || component == "." || component == "..") {
            return {};
        }
        if (slash == std::string_view::npos) {
            struct stat entryStat {};
            const bool same =
                ::fstatat(dir.get(), component.c_str(), &entryStat, AT_SYMLINK_NOFOLLOW) == 0 &&
                entryStat.st_dev == selfStat.st_dev && entryStat.st_ino == selfStat.st_ino;
            return same ? std::move(self) : UniqueFd();
        }
        dir = UniqueFd(::openat(dir.get(), component.c_str(), kDirFlags));
        rest.remove_prefix(slash + 1);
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

int relayToPrivilegedCopy(const std::string& ownPath, const InstallCommand& command) {
    // The privileged copy would refuse to repair this executable: asking for a password first
    // would only have the user authorise a request that then fails.
    if (!openTrustedExecutable(ownPath, O_PATH)) {
        return kStatusSetupFailed;
    }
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
    relay(std::move(input.write), std::move(output.read), command);
    return exitStatusOf(child);
}

bool repairOwnExecutable(const std::string& ownPath, LockedOverrides& locked) {
    const UniqueFd self = openTrustedExecutable(ownPath, O_RDONLY);
    gid_t admin = 0;
    if (!self || !administratorsGroup(admin) ||
        lockOverrides(true, locked) != LockOutcome::Locked) {
        return false;
    }
    // Changing the owner clears the set-user-ID bit, so the mode is set after it.
    return ::fchown(self.get(), 0, admin) == 0 && ::fchmod(self.get(), kRepairedMode) == 0;
}
