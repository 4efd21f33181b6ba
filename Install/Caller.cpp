#include "Caller.h"

#include "InstallConfig.h"

#include <array>
#include <cerrno>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Enough for any group entry a system keeps; larger ones count as no group at all.
constexpr std::size_t kGroupBufferBytes = 64 * 1024;
// Room for what a request needs: the standard streams, a few directories, the lock, one file.
constexpr rlim_t kOpenFiles = 64;

bool setLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    return ::setrlimit(resource, &limit) == 0;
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
    // A caller's low limit could otherwise cut a write short or end the request midway.
    return setLimit(RLIMIT_FSIZE, RLIM_INFINITY) && setLimit(RLIMIT_CPU, RLIM_INFINITY) &&
           setLimit(RLIMIT_NOFILE, kOpenFiles) && setLimit(RLIMIT_CORE, 0);
}

bool becomeCaller() {
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    return ::setresgid(group, group, group) == 0 && ::setresuid(user, user, user) == 0 &&
           ::geteuid() == user;
}
