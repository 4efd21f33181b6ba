#include "Caller.h"

#include "InstallConfig.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Enough for any group entry a system keeps; larger ones count as no group at all.
constexpr std::size_t kGroupBufferBytes = std::size_t{64} * 1024;
// Room for what a request needs: the standard streams, a few directories, the lock, one file.
constexpr rlim_t kOpenFiles = 64;

// Raises a limit the caller may have lowered. Where root may not raise a hard limit (a container
// without CAP_SYS_RESOURCE), the soft limit goes up to the hard one, and an operation the limit
// still stops fails cleanly: files are only ever replaced whole.
void raiseLimit(int resource, rlim_t value) {
    rlimit limit{value, value};
    if (::setrlimit(resource, &limit) != 0 && ::getrlimit(resource, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(resource, &limit);
    }
}

} // namespace

bool administratorsGroup(gid_t& group) {
    std::vector<char> buffer(kGroupBufferBytes);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrnam_r(kAdminGroupName, &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return false;
    }
    group = found->gr_gid;
    return true;
}

bool callerIsAdministrator() {
    if (::getuid() == 0) {
        return true;
    }
    gid_t admin = 0;
    if (!administratorsGroup(admin)) {
        return false;
    }
    if (::getgid() == admin) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == admin) {
            return true;
        }
    }
    return false;
}

bool becomeRoot() {
    if (::setresgid(0, 0, 0) != 0 || ::setgroups(0, nullptr) != 0 || ::setresuid(0, 0, 0) != 0) {
        return false;
    }
    ::umask(0022);
    // A caller's low limit could otherwise cut a write short or end the request midway; a write
    // beyond the file size limit fails rather than ending the process.
    raiseLimit(RLIMIT_FSIZE, RLIM_INFINITY);
    raiseLimit(RLIMIT_CPU, RLIM_INFINITY);
    raiseLimit(RLIMIT_NOFILE, kOpenFiles);
    std::signal(SIGXFSZ, SIG_IGN);
    // A root process's memory never lands in a core file the caller might read.
    const rlimit noCore{0, 0};
    return ::setrlimit(RLIMIT_CORE, &noCore) == 0;
}

bool becomeCaller() {
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    return ::setresgid(group, group, group) == 0 && ::setresuid(user, user, user) == 0 &&
           ::geteuid() == user;
}
